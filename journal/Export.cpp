#include "journal/Export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringEncoder>

#include "journal/NewName.h"
#include "registry/Failures.h"

QByteArray ansiBytes(const QString& text) {
#ifdef Q_OS_WIN
    QStringEncoder encoder(QStringConverter::System);
    return encoder.encode(text);
#else
    // Windows-1252 is Latin-1 apart from 0x80..0x9F, which hold these characters.
    static constexpr char16_t k80to9F[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;  // one character outside the code page, one "?"
            bytes += '?';
        } else if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes += static_cast<char>(u);
        } else {
            char byte = '?';
            for (int k = 0; k < 32; ++k) {
                if (k80to9F[k] != 0 && k80to9F[k] == u)
                    byte = static_cast<char>(0x80 + k);
            }
            bytes += byte;
        }
    }
    return bytes;
#endif
}

QString exportFileName(const QDateTime& now, int copy) {
    const QString copyText = copy > 1 ? QStringLiteral("-%1").arg(copy) : QString();
    return QStringLiteral("Reg_") + QLocale::c().toString(now, QStringLiteral("dd_MM_yy_HH_mm")) +
           copyText + QStringLiteral(".txt");
}

namespace {

const QByteArray kLineEnd = "\r\n";
const QByteArray kSeparator(66, '-');

// The export's lines, each with its line end; the last one (the closing separator) has none.
QList<QByteArray> exportLines(const JournalModel& journal, const QString& footer) {
    QList<QByteArray> lines;
    lines << ansiBytes(QStringLiteral("Indice-Tipo-Status-Nome-IP-Ns/Mod-Data-Hora-Evento")) +
                 kLineEnd
          << kSeparator + kLineEnd;
    for (const JournalRow& row : journal.usedRows()) {
        QString text;
        for (const QString& cell : row)
            text += cell + u'-';
        lines << ansiBytes(text) + kLineEnd << kSeparator + kLineEnd;
    }
    lines << ansiBytes(footer) + kLineEnd << kSeparator;
    return lines;
}

}  // namespace

namespace {

// More exports than this in one minute means something else is filling the folder.
constexpr int kCopiesPerMinute = 1000;

// An export is written under a name of this form and renamed when complete; one still carrying
// it was cut short (a crash, a power cut) and is removed by the next export.
const QString kUnfinishedPattern = QStringLiteral(".Reg_writing_*.tmp");

bool nameTaken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void removeUnfinished(const QDir& dir) {
    const QFileInfoList unfinished =
        dir.entryInfoList({kUnfinishedPattern}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : unfinished)
        QFile::remove(file.filePath());
}

}  // namespace

QString SalvaRegistros(const JournalModel& journal, const QString& footer, const QString& folder,
                       const QDateTime& now) {
    const QDir dir(folder);
    const QString intended = dir.filePath(exportFileName(now));
    if (!QFileInfo(folder).isDir()) {
        throw OperatorError(
            QStringLiteral("Não foi possível salvar o registro de eventos em %1: %2.")
                .arg(QDir::toNativeSeparators(intended), failures::folderProblem(folder)));
    }
    removeUnfinished(dir);
    // Written whole under a name of its own first: an export cut short leaves no partial file
    // under an export's name, and one that fails (a full disk) leaves nothing at all. NewOnly
    // creates the file or fails: it never opens an existing file, nor follows a link.
    QFile file;
    const auto failure = [&](const QString& reason) {
        return OperatorError(QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
                                 .arg(QDir::toNativeSeparators(intended), reason));
    };
    const auto fileFailure = [&] { return failure(failures::fileProblem(file.fileName(), file)); };
    for (int attempt = 0; !file.isOpen(); ++attempt) {
        file.setFileName(dir.filePath(
            QString(kUnfinishedPattern)
                .replace('*', QString::number(QRandomGenerator::global()->generate(), 16))));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && attempt >= 10)
            throw fileFailure();
    }
    struct RemoveUnlessRenamed {
        QFile& file;
        bool renamed = false;
        ~RemoveUnlessRenamed() {
            if (!renamed) {
                file.close();
                file.remove();
            }
        }
    } cleanup{file};
    for (const QByteArray& line : exportLines(journal, footer)) {
        if (file.write(line) != line.size())
            throw fileFailure();
    }
    if (!file.flush())
        throw fileFailure();
    if (!new_name::syncToDisk(file))
        throw failure(QStringLiteral("o sistema não confirmou a gravação no disco"));
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw fileFailure();
    // The first free name of the minute; a name taken meanwhile is skipped like one taken before.
    for (int copy = 1; copy <= kCopiesPerMinute; ++copy) {
        QString path = dir.filePath(exportFileName(now, copy));
        if (nameTaken(path))
            continue;
        QString error;
        switch (new_name::renameTo(file.fileName(), path, &error)) {
            case new_name::Result::Done:
                cleanup.renamed = true;
                return path;
            case new_name::Result::Taken:
                continue;
            case new_name::Result::Failed: {
                const QString problem = failures::folderProblem(folder);
                throw failure(problem.isEmpty()
                                  ? QStringLiteral("o sistema recusou dar ao arquivo o seu nome "
                                                   "final (%1)")
                                        .arg(error)
                                  : problem);
            }
        }
    }
    throw failure(QStringLiteral("já há %1 exportações neste minuto na pasta %2")
                      .arg(kCopiesPerMinute)
                      .arg(QDir::toNativeSeparators(folder)));
}
