#include <QApplication>
#include <QLocale>

#include "app/Aplicacao.h"
#include "app/SingleInstance.h"
#include "app/StartOptions.h"
#include "app/Tela_Abertura.h"
#include "app/uMain.h"
#include "registry/DataRoot.h"
#include "registry/Database.h"
#include "registry/SiteStore.h"
#include "registry/ui/NovaSenha.h"
#include "ui/Dialogs.h"
#include "ui/MessageBoxes.h"

namespace {

// Nothing of the main window may exist while the splash is up; the splash is gone, however
// the wait ends, before anything else is created.
void showSplash(QApplication& app) {
    TAbertura Abertura;
    Abertura.show();
    while (!Abertura.Completed)
        app.processEvents(QEventLoop::WaitForMoreEvents);
    Abertura.hide();
}

// A database that has never had an access password (a new one, made by this start or by
// `quiv16e-db init` without --password) gets one before the main window appears. Returns false
// when the operator leaves the prompt without choosing one.
bool chooseFirstPassword() {
    try {
        auto opened = Database::open(DataRoot::databaseFile());
        // Told here, where the file is first opened: the main window's opening finds nothing
        // left to add.
        if (!opened.notice.isEmpty())
            ShowMsg(opened.notice);
        SiteStore store(*opened.db);
        if (!TNovaSenha::needsPassword(store.readSettings()))
            return true;
        TNovaSenha prompt(store);
        return prompt.exec() == QDialog::Accepted;
    } catch (const std::exception&) {
        // The main window's start reports what is wrong with the file, and stays usable.
        return true;
    }
}

}  // namespace

int main(int argc, char** argv) {
    start_options::Choices choices;
    if (const std::optional<int> status = start_options::handle(argc, argv, choices))
        return *status;
    start_options::guard();
    QApplication app(argc, argv);
    dialogs::useMessageBoxes();
    start_options::release();
    QApplication::setApplicationName(QStringLiteral("QUIV-16E"));
    QApplication::setWindowIcon(start_options::applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("br.com.kor.quiv16e"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Dates, times and upper case follow the operator's locale; a machine without one (the C
    // locale of a bare Linux session) gets the Portuguese the panel speaks.
    if (QLocale::system().language() == QLocale::C) {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    // One panel per data root, a read-only one too: a second start says so and ends before the
    // splash, the database untouched.
    SingleInstance instance(DataRoot::path());
    if (!instance.claim())
        return 1;

    showSplash(app);
    if (!chooseFirstPassword())
        return 0;
    Aplicacao program;
    instance.setWindow(&program.mainWindow());
    program.mainWindow().setReadOnly(choices.readOnly);
    program.mainWindow().show();
    return app.exec();
}
