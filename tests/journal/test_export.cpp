#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <optional>

// The interrupted and the failed exports run in a child process; they need fork and signals.
#if defined(__unix__) || defined(__APPLE__)
#define QUIV_HAS_FORK 1
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "journal/Export.h"
#include "tests/journal/JournalFixture.h"
#include "tests/support/ReadOnlyFile.h"

namespace {

const QDateTime kWhen(QDate(2018, 11, 7), QTime(14, 5, 33));
const QByteArray kSep(66, '-');
const QByteArray kHeader = "Indice-Tipo-Status-Nome-IP-Ns/Mod-Data-Hora-Evento\r\n" + kSep + "\r\n";

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct ExportFixture : ::testing::Test {
    TempDataRoot root;
    QString folder = root.file("Registros");
    JournalModel journal;
    void SetUp() override { QDir().mkpath(folder); }
    QByteArray exported(const QString& footer) {
        return readAll(SalvaRegistros(journal, footer, folder, kWhen));
    }
};

}  // namespace

TEST(ExportName, IsTheMinuteOfTheExport) {
    EXPECT_EQ(exportFileName(kWhen), "Reg_07_11_18_14_05.txt");
    EXPECT_EQ(exportFileName(QDateTime(QDate(2009, 1, 2), QTime(3, 4, 59))),
              "Reg_02_01_09_03_04.txt");
}

TEST_F(ExportFixture, WritesTheExactBytes) {
    const JournalRow start{"1",        "Programa", "Iniciado",  "07/11/2018",
                           "14:05:33", "",         "- - - - -", ""};
    QByteArray full = kHeader;
    for (int i = 1; i <= 500; ++i)
        full += QByteArray::number(i) + "-Ev" + QByteArray::number(i) +
                "-Conectado-07/11/2018-14:05:33-127.0.0.5-- - - - ---\r\n" + kSep + "\r\n";
    full += "Salvo pelo fechamento do programa\r\n" + kSep;

    struct Case {
        const char* name;
        std::vector<JournalRow> rows;
        QString footer;
        QByteArray expected;
    };
    const Case cases[] = {
        {"empty", {}, "Salvo pelo botão SALVAR", kHeader + "Salvo pelo bot\xE3o SALVAR\r\n" + kSep},
        {"one row",
         {start},
         "Salvo pelo botão SALVAR",
         kHeader + "1-Programa-Iniciado-07/11/2018-14:05:33--- - - - ---\r\n" + kSep + "\r\n" +
             "Salvo pelo bot\xE3o SALVAR\r\n" + kSep},
        {"all 500 slots", fixedRows(500), "Salvo pelo fechamento do programa", full},
    };
    for (const Case& c : cases) {
        journal.loadRows(c.rows);
        EXPECT_EQ(exported(c.footer), c.expected) << c.name;
    }
}

TEST_F(ExportFixture, AWrappedJournalStartsWithTheCurrentLap) {
    for (int i = 1; i <= 600; ++i)
        journal.RegistraEvento("E" + QString::number(i), "Ligada", "AB123");
    const QList<QByteArray> lines = exported("fim").split('\n');
    ASSERT_EQ(lines.size(), 2 + 2 * 500 + 2);
    EXPECT_TRUE(lines[2].startsWith("1-E501-"));
    EXPECT_TRUE(lines[2 + 2 * 99].startsWith("100-E600-"));
    EXPECT_TRUE(lines[2 + 2 * 100].startsWith("101-E101-"));
    EXPECT_EQ(lines.last(), kSep);
}

TEST_F(ExportFixture, AccentedLettersTakeOneByteOfTheAnsiCodePage) {
    journal.RegistraEvento("Saída S3", "Ligada", "AB123");
    const QByteArray bytes = exported("x");
    EXPECT_TRUE(
        bytes.contains("1-Sa\xED"
                       "da S3-Ligada-"));
    EXPECT_FALSE(bytes.contains("\xC3\xAD"));

    EXPECT_EQ(ansiBytes("çãí€—"), QByteArray("\xE7\xE3\xED\x80\x97"));
#ifdef Q_OS_WIN
    // Windows' own conversion to the code page: a best-fit letter where there is one, one "?"
    // per UTF-16 unit where there is none.
    const QByteArray unmappable = "aS??b";
#else
    const QByteArray unmappable = "a??b";
#endif
    EXPECT_EQ(ansiBytes(QString::fromUtf8("a\xC5\x9E\xF0\x9F\x99\x82"
                                          "b")),
              unmappable);
}

// An export never replaces what already carries its name, nor writes through a link planted in
// the folder: it takes the next free name of the minute.
TEST_F(ExportFixture, ANameAlreadyTakenIsNeverWrittenOver) {
    const QString outside = root.file("alvo.txt");
    const QString first = "Reg_07_11_18_14_05.txt";
    struct Case {
        const char* name;
        std::function<void()> plant;  // what the folder holds before the export
        QString expected;             // the file the export creates
    };
    const std::vector<Case> cases = {
        {"a second export in the same minute",
         [&] { SalvaRegistros(journal, "primeiro", folder, kWhen); }, "Reg_07_11_18_14_05-2.txt"},
        {"a third one",
         [&] {
             SalvaRegistros(journal, "primeiro", folder, kWhen);
             SalvaRegistros(journal, "segundo", folder, kWhen.addSecs(10));
         },
         "Reg_07_11_18_14_05-3.txt"},
        {"a folder of that name", [&] { QDir(folder).mkdir(first); }, "Reg_07_11_18_14_05-2.txt"},
#ifndef Q_OS_WIN
        {"a link to a file elsewhere", [&] { QFile::link(outside, folder + "/" + first); },
         "Reg_07_11_18_14_05-2.txt"},
        {"a dangling link", [&] { QFile::link(root.file("nada.txt"), folder + "/" + first); },
         "Reg_07_11_18_14_05-2.txt"},
#endif
    };
    for (const Case& c : cases) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QFile target(outside);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
        target.write("alvo");
        target.close();
        journal.loadRows(fixedRows(3));
        c.plant();

        journal.loadRows(fixedRows(1));
        EXPECT_EQ(SalvaRegistros(journal, "novo", folder, kWhen.addSecs(20)),
                  folder + "/" + c.expected)
            << c.name;
        EXPECT_TRUE(readAll(folder + "/" + c.expected).endsWith("novo\r\n" + kSep)) << c.name;
        EXPECT_EQ(readAll(outside), "alvo") << c.name;
        const QByteArray earlier = readAll(folder + "/" + first);
        EXPECT_FALSE(earlier.contains("novo")) << c.name;
        if (earlier.contains("primeiro")) {
            EXPECT_TRUE(earlier.contains("Ev3")) << c.name;
        }
    }
}

// Each failure names the path and what is wrong with it in Portuguese, never the system's
// English ("No such file or directory", "Read-only file system"), and creates nothing.
TEST_F(ExportFixture, FailuresNameThePathAndCreateNothing) {
    struct Case {
        const char* name;
        std::function<QString()> make;  // returns the export folder
        const char* reason;
    };
    const Case cases[] = {
        {"missing", [&] { return root.file("NaoExiste"); }, "não existe"},
        {"a file in place of the folder",
         [&] {
             QFile file(root.file("Arquivo"));
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             return file.fileName();
         },
         "é um arquivo, não uma pasta"},
        {"a folder that takes no files", [&] { return folder; }, "não permite gravação"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = c.make();
        const QStringList before = QDir(root.path()).entryList(QDir::AllEntries);
        std::optional<ReadOnlyFile> readOnly;
        if (QFileInfo(target).isDir()) {
            readOnly.emplace(target);
            if (readOnly->writable())
                continue;  // this file system lets the process write anyway
        }
        try {
            SalvaRegistros(journal, "x", target, kWhen);
            ADD_FAILURE() << "no error";
        } catch (const OperatorError& e) {
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(target))) << e.what();
            EXPECT_TRUE(e.message().contains(c.reason)) << e.what();
        }
        if (QFileInfo(target).isDir()) {
            EXPECT_TRUE(QDir(target).isEmpty());
        }
        EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries), before);
    }
}

#ifdef QUIV_HAS_FORK
namespace {

// Whatever the folder holds, by name.
QStringList folderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

}  // namespace

// A panel killed in the middle of writing its export leaves no partial file under an export's
// name, and the next export removes what the cut one left behind. The kill comes from the file
// size limit: the process ends, as abruptly as by kill -9, when the file reaches that size, so
// each round cuts the file at a chosen byte.
TEST_F(ExportFixture, AnInterruptedExportLeavesNoPartialFile) {
    journal.loadRows(fixedRows(500));
    const QByteArray whole = exported("fim");
    QFile::remove(folder + "/" + exportFileName(kWhen));
    for (int round = 1; round <= 10; ++round) {
        const rlim_t cutAt = whole.size() * round / 11;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            const rlimit limit{cutAt, cutAt};
            setrlimit(RLIMIT_FSIZE, &limit);
            try {
                SalvaRegistros(journal, "fim", folder, kWhen);
            } catch (...) {
            }
            _exit(1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "not cut at byte " << cutAt;
        const QStringList left = folderEntries(folder);
        EXPECT_EQ(left.filter(QRegularExpression("^Reg_")), QStringList())
            << "cut at byte " << cutAt;
        EXPECT_EQ(left.size(), 1) << "the unfinished file";
        EXPECT_EQ(QFileInfo(folder + "/" + left.value(0)).size(), static_cast<qint64>(cutAt));

        // The next export is whole and takes the cut one's leftovers with it.
        const QString path = SalvaRegistros(journal, "fim", folder, kWhen);
        EXPECT_EQ(readAll(path), whole);
        EXPECT_EQ(folderEntries(folder), QStringList({exportFileName(kWhen)}));
        QFile::remove(path);
    }
}

// A disk that fills up during the export (here the file size limit) leaves no file at all, not
// a 0-byte or a cut export, and the operator is told which file could not be written.
TEST_F(ExportFixture, AFullDiskLeavesNoFile) {
    journal.loadRows(fixedRows(500));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);  // the write fails instead of the process ending
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            SalvaRegistros(journal, "fim", folder, kWhen);
        } catch (const OperatorError& e) {
            _exit(e.message().contains(exportFileName(kWhen)) ? 0 : 3);
        }
        _exit(4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the message names no file, 4: no error";
    EXPECT_EQ(folderEntries(folder), QStringList());
}
#endif  // QUIV_HAS_FORK
