#include "app/uMain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSessionManager>
#include <QTabBar>
#include <QThread>
#include <QWindow>
#include <cstdio>
#include <utility>

#include "app/Aplicacao.h"
#include "app/Artwork.h"
#include "app/Form_Fechando.h"
#include "journal/Export.h"
#include "journal/JournalModel.h"
#include "journal/ReadThread.h"
#include "journal/ui/Registros.h"
#include "link/LinkTexts.h"
#include "panel/IoPanel.h"
#include "registry/DataRoot.h"
#include "registry/Database.h"
#include "registry/ui/DigitarSenha.h"
#include "registry/ui/SiteList.h"
#include "ui/Centring.h"
#include "ui/Dialogs.h"
#include "ui/ReadOnly.h"

namespace {

const QString kSiteListTitle = link_texts::siteListTitle();
const QString kPanelTitle = IoPanel::title();
const QString kNoSoundText = QStringLiteral(
    "Nenhum dispositivo de som pôde ser aberto: os alertas sonoros das entradas não serão "
    "ouvidos.");
constexpr int kSoundOffMarkSize = 32;

}  // namespace

TKOR_Mobile::TKOR_Mobile(Aplicacao& app, QWidget* parent) : QWidget(parent), app_(app) {
    setupUi(this);
    // The fonts are given by style sheet, in pixels; polishing now makes them the widgets' own.
    ensurePolished();

    // The configuration editor goes into its page here rather than through the layout file, so
    // it keeps its own object name; it fills the CONFIGURAR page.
    Editor = new ConfigEditor(Configurar);
    editorLayout->addWidget(Editor);
    // Document mode narrows the tabs to their captions; the two tabs share the full width.
    TabControl1->tabBar()->setExpanding(true);
    // The header images are drawn in code, so the layout leaves the pictures empty.
    Image2->setPixmap(Artwork::eventLog(41));
    Image1->setPixmap(Artwork::exitArrow(40));
    SoundOffMark = new QLabel(Rectangle1);
    SoundOffMark->setObjectName(QStringLiteral("SoundOffMark"));
    SoundOffMark->setPixmap(Artwork::soundOff(kSoundOffMarkSize));
    SoundOffMark->setToolTip(kNoSoundText);
    SoundOffMark->setVisible(false);
    // Between the logo and the column selector: the right end of the band holds the sound mark
    // and the exit image, and at the narrowest width has no room left.
    readOnlyMark_ = new QLabel(read_only::mark(), Rectangle1);
    readOnlyMark_->setObjectName(QStringLiteral("readOnlyMark"));
    // A framed badge, so it reads as a state of the window rather than as one more button.
    readOnlyMark_->setStyleSheet(
        QStringLiteral("color: white; font-family: Verdana; font-size: 9px; font-weight: bold; "
                       "border: 1px solid white; border-radius: 4px;"));
    readOnlyMark_->setAlignment(Qt::AlignCenter);
    readOnlyMark_->setWordWrap(true);
    readOnlyMark_->setGeometry(86, 12, 58, 32);
    readOnlyMark_->setToolTip(QStringLiteral(
        "Painel somente leitura: acompanha as entradas e os alertas, sem acionar saídas nem "
        "abrir a configuração."));
    readOnlyMark_->hide();

    // The journal writer's indicator changes colour on every turn of the writer: by palette, as
    // a style sheet would polish the label again each time.
    showWriterColour(QColor::fromRgba(TReadThread::kRoyalBlue));

    Timer2.setObjectName(QStringLiteral("Timer2"));
    Timer2.setInterval(1200);

    screen_ = std::make_unique<PanelScreen>(*ListBoxComandoSaidas, *LabelIp, *ListBox1,
                                            *EditRetorno, alertTone_, app_.sites());
    // The CONFIGURAR tab: its controls, the password prompt and the tab itself are connected
    // to the configuration rules by ConfigScreen.
    config_ = std::make_unique<ConfigScreen>(
        ConfigScreen::Widgets{*this, *Editor, *ListBox1, *LabelIp, *TabControl1, *ComboBox2,
                              app_.digitarSenha()},
        app_.sites(), app_.settings());
    link_ = std::make_unique<DeviceLink>(app_.journal(), *screen_, app_.linkTimings());
    commands_ = std::make_unique<OutputCommands>(*link_, app_.journal(), *screen_, app_.sites());
    connectSignals();
}

TKOR_Mobile::~TKOR_Mobile() = default;

void TKOR_Mobile::connectSignals() {
    // What the configuration rules ask of the rest of the program.
    connect(config_.get(), &ConfigScreen::dropLinkRequested, this,
            [this] { link_->manager.dropLink(); });
    connect(config_.get(), &ConfigScreen::restartJournalNumberingRequested, this,
            [this] { app_.journal().setNum_evento(1); });
    connect(config_.get(), &ConfigScreen::endProgramRequested, this, &TKOR_Mobile::endProgram);
    // A site loaded from the list goes to the editor when CONFIGURAR is the current tab.
    connect(screen_.get(), &PanelScreen::siteLoaded, config_.get(), &ConfigScreen::siteLoaded);

    connect(&Timer2, &QTimer::timeout, this, &TKOR_Mobile::Timer2Timer);
    // The header band and the tabs.
    connect(ComboBox2, &QComboBox::activated, this, &TKOR_Mobile::ComboBox2Change);
    connect(Image2, &ClickableLabel::clicked, this, &TKOR_Mobile::Image2Click);
    connect(Image1, &ClickableLabel::clicked, this, &TKOR_Mobile::Image1Click);
    // Leaving CONFIGURAR by any route (a click, the wheel, Ctrl+Tab, the arrow keys) runs the
    // CONTROLAR handling, which withdraws access; a click on CONTROLAR while it is already
    // current runs it too. A refused password or "Sair" has withdrawn access before it moves
    // the tab back, and so leaves the status line alone.
    connect(TabControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == kControlarTab && config_->configuring())
            ControlarClick();
    });
    connect(TabControl1->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (index == kControlarTab && TabControl1->currentIndex() == kControlarTab)
            ControlarClick();
    });
    // The mouse release over the site list and the click on its header are seen by the
    // application-wide filter below (eventFilter), which sees every event once, so no widget
    // gets a filter of its own as well.
    // The I/O panel's 32 items, one handler taking the channel.
    connect(ListBoxComandoSaidas, &IoPanel::itemClicked, this, &TKOR_Mobile::panelItemClick);
    // F1 and F2 act on every key release in this window, whatever has the focus: an edit field
    // keeps its key releases to itself, so they are watched before any widget gets them.
    QCoreApplication::instance()->installEventFilter(this);
#if QT_CONFIG(sessionmanager)
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &TKOR_Mobile::sessionEnding);
#endif
}

// A window manager frames the window only after it is shown: the width rule and the centring of
// the start counted no frame then, so the window came out too wide by the frame and off-centre by
// the title bar. Once the frame is known they are applied again, once.
void TKOR_Mobile::fitFramedWindow() {
    if (!frameAtStart_ || framedFitted_)
        return;
    if (frameGeometry().size() - size() == *frameAtStart_)
        return;
    framedFitted_ = true;
    app_.settings().Largura_form = screen_->applyWidthRule(*this, ComboBox2->currentIndex());
    centreOnDesktop();
}

void TKOR_Mobile::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    commands_->setReadOnly(readOnly);
    config_->setReadOnly(readOnly);
    app_.registros().setReadOnly(readOnly);
    readOnlyMark_->setVisible(readOnly);
}

void TKOR_Mobile::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The exit image keeps to the right edge of the header, 5 px in, as the window narrows; the
    // layout file places it for the full width only.
    Image1->setGeometry(Rectangle1->width() - 5 - 54, 5, 54, Rectangle1->height() - 5);
    SoundOffMark->setGeometry(Image1->x() - 6 - kSoundOffMarkSize,
                              (Rectangle1->height() - kSoundOffMarkSize) / 2, kSoundOffMarkSize,
                              kSoundOffMarkSize);
}

namespace {

// What the operator does with the mouse and the keyboard.
bool isInput(const QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool TKOR_Mobile::eventFilter(QObject* watched, QEvent* event) {
    // The frame is known by the time the window is first on screen.
    if (event->type() == QEvent::Expose && watched == windowHandle())
        fitFramedWindow();
    const bool inWindow =
        watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this;
    if (inWindow && PodeSair && isInput(event)) {
        // From the confirmed exit on, nothing the operator does here may connect, send a
        // command or change a setting while the journal is written and exported. Left unhandled,
        // so the window system's own close keys still reach it.
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::KeyRelease && inWindow) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 || key->key() == Qt::Key_F2) {
            // A held key repeats its release: the toggle would end in any state at all.
            if (!key->isAutoRepeat())
                FormKeyUp(key->key());
            return true;  // taken here, so it is not handled again on its way up to the window
        }
    }
    if (watched == EditRetorno && event->type() == QEvent::MouseButtonRelease) {
        EditRetornoClick();
    }
    if (watched == ListBox1->viewport()) {
        // A double click is one click: the release that ends it is not a second one, which
        // would connect and at once disconnect.
        if (event->type() == QEvent::MouseButtonDblClick)
            doubleClickOnList_ = true;
        if (event->type() == QEvent::MouseButtonRelease) {
            if (std::exchange(doubleClickOnList_, false))
                return false;
            // After the list has taken the click, so the selection is the clicked site.
            QMetaObject::invokeMethod(this, &TKOR_Mobile::ListBox1MouseUp, Qt::QueuedConnection);
        }
    }
    if ((watched == ListBoxHeader1 || watched == LabelIp) &&
        event->type() == QEvent::MouseButtonRelease) {
        ListBoxHeader1Click();
        return true;  // once, not again on its way from the label up to the header
    }
    return QWidget::eventFilter(watched, event);
}

void TKOR_Mobile::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    FormShow();
}

void TKOR_Mobile::FormShow() {
    // An error while opening the database or filling the site list is told, and the window stays
    // usable with what was set up; the journal and the centring follow in any case.
    dialogs::guarded([this] { openDatabaseAndFillSiteList(); });
    startJournal();
    centreOnDesktop();
    frameAtStart_ = frameGeometry().size() - size();
    // After the window is on screen, not before it.
    QMetaObject::invokeMethod(this, &TKOR_Mobile::tellLedProblem, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &TKOR_Mobile::tellSoundProblem, Qt::QueuedConnection);
}

void TKOR_Mobile::openDatabaseAndFillSiteList() {
    app_.openDatabase();
    ListBox1->clear();

    TabControl1->setEnabled(false);
    TabControl1->setCurrentIndex(kControlarTab);
    config_->showStartState();
    LabelIp->setVisible(true);
    TabControl1->setEnabled(true);

    PodeSair = false;

    const SiteRow settings = app_.readSettings();
    link_->manager.setReconnect(app_.settings().reconnect);

    ComboBox2->clear();
    ComboBox2->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    ListBoxComandoSaidas->LabelIpTopo->setText(kPanelTitle);

    // A stored position that is not 0, 1 or 2 cannot come from this program; showing two
    // columns is a better answer to a foreign settings row than losing the site list.
    bool stored = false;
    int position = settings.text(QStringLiteral("BT4n")).trimmed().toInt(&stored);
    if (!stored || position < 0 || position > 2)
        position = 0;
    ComboBox2->setCurrentIndex(position);
    app_.settings().Largura_form = screen_->applyWidthRule(*this, position);
    resize(width(), 720);
    ComboBox2->setVisible(true);
    Image2->setVisible(true);

    site_list::fill(*ListBox1, app_.sites().siteEntries());
}

void TKOR_Mobile::startJournal() {
    // A journal that could not be restored is never written back in this run; the rest of the
    // journal's start is skipped.
    if (!app_.restoreJournal())
        return;
    app_.journal().RegistraEvento(QStringLiteral("Programa"), QStringLiteral("Iniciado"),
                                  noSerialText());
    if (TReadThread* writer = app_.createWriter()) {
        connect(writer, &TReadThread::indicatorColour, this, &TKOR_Mobile::showWriterColour);
        connect(writer, &TReadThread::writeFailed, this, &ShowMsg);
    }
    app_.journal().setSemaforoVerde(true);
}

void TKOR_Mobile::showWriterColour(const QColor& colour) {
    QPalette palette = LabelThreadOn->palette();
    palette.setColor(QPalette::WindowText, colour);
    LabelThreadOn->setPalette(palette);
}

void TKOR_Mobile::tellLedProblem() {
    const QString problem = ListBoxComandoSaidas->loadLeds();
    if (!problem.isEmpty())
        ShowMsg(problem);
}

// An alerting input would otherwise stay silent without the operator ever knowing. Told without
// a box, which would cover the panel at every start on a machine without sound: a mark that stays
// in the header band, and one line for whoever started the panel from a terminal.
void TKOR_Mobile::tellSoundProblem() {
    const bool available = soundAvailable ? *soundAvailable : systemTone_.open();
    SoundOffMark->setVisible(!available);
    if (!available)
        std::fprintf(stderr, "quiv16e: %s\n", kNoSoundText.toLocal8Bit().constData());
}

void TKOR_Mobile::ComboBox2Change() {
    screen_->applyWidthRule(*this, ComboBox2->currentIndex());
}

void TKOR_Mobile::ControlarClick() {
    ComboBox2->setEnabled(true);
    app_.settings().Largura_form = screen_->applyWidthRule(*this, ComboBox2->currentIndex());
    config_->ControlarClick();
    ListBox1->clearSelection();
    LabelIp->setText(kSiteListTitle);
    ListBoxComandoSaidas->LabelIpTopo->setText(kPanelTitle);
    if (app_.sites().isOpen()) {
        dialogs::guarded([this] {
            if (app_.sites().countRows() > 1)
                LabelIp->setText(QStringLiteral("Selecione um local abaixo"));
        });
    }
}

void TKOR_Mobile::ListBox1MouseUp() {
    if (TabControl1->currentIndex() == kConfigurarTab) {
        // Loaded for editing only: the loading announces the site to the configuration rules.
        // A link still up is only dropped, as on CONTROLAR.
        if (!screen_->hasSelectedSite())
            return;
        if (link_->manager.isConnected()) {
            link_->manager.dropLink();
        } else if (const auto site = screen_->SelecionaLocal()) {
            link_->manager.loadSite(*site);
        }
        return;
    }
    if (!link_->manager.ListBox1MouseUp())
        return;
    if (const auto site = screen_->SelecionaLocal())
        link_->manager.connectTo(*site);
}

void TKOR_Mobile::ListBoxHeader1Click() {
    if (TabControl1->currentIndex() == kControlarTab)
        link_->manager.ListBoxHeader1Click();
}

void TKOR_Mobile::panelItemClick(ItemKind kind, int channel) {
    if (kind == ItemKind::Saida)
        commands_->SaidaClick(channel);
    else
        commands_->EntradaClick(channel);
}

void TKOR_Mobile::centreOnDesktop() {
    const QScreen* desktop = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!desktop)
        return;
    move(centredIn(desktop->geometry(), frameGeometry().size()));
}

void TKOR_Mobile::Image2Click() {
    app_.registros().show();
    app_.registros().raise();
    app_.registros().activateWindow();
}

void TKOR_Mobile::Image1Click() {
    if (dialogs::question(QStringLiteral("Deseja fechar este aplicativo?")) !=
        dialogs::Answer::Yes) {
        return;
    }
    // A live link is dropped first, so its "Desconectado" row is in the final journal write;
    // its disconnection handling stops the receive tick with the other link timers.
    link_->manager.dropLink();
    PodeSair = true;
    app_.journal().setSemaforoVerde(true);
    Timer2.start();
    if (app_.registros().isVisible())
        app_.registros().close();
    TFechando& fechando = app_.fechando();
    fechando.move(centredIn(frameGeometry(), fechando.size()));
    fechando.show();
}

void TKOR_Mobile::Timer2Timer() {
    awaitLastWrite();
    if (closingPause.count() > 0)
        QThread::msleep(closingPause.count());
    close();
}

// Every close of a confirmed exit comes here, the shutdown tick's and any other (the window
// frame, Alt+F4, the end of the session): the settings row and the export must agree with the
// journal table, so none of them goes before the writer's last write.
void TKOR_Mobile::awaitLastWrite() {
    // Once: the close that follows a tick, or a box shown here, has nothing left to wait for.
    Timer2.stop();
    if (lastWriteAwaited_)
        return;
    lastWriteAwaited_ = true;
    const bool written = !app_.writer() || app_.writer()->waitForWrite(writeWaitLimit);
    if (app_.fechando().isVisible())
        app_.fechando().close();
    if (!written) {
        ShowMsg(
            QStringLiteral("As últimas alterações do registro de eventos não puderam ser "
                           "gravadas no banco de dados. O programa será fechado assim mesmo."));
    }
}

bool TKOR_Mobile::FormCloseQuery() {
    if (PodeSair)
        return true;
    ShowMsg(QStringLiteral("Clique na seta abaixo para sair."));
    return false;
}

void TKOR_Mobile::FormClose() {
    dialogs::guarded(
        [this] {
            const QString position = ComboBox2->currentText();
            app_.sites().updateSettings(
                {{QStringLiteral("BT4n"), position.isEmpty() ? QStringLiteral("00") : position},
                 {QStringLiteral("Ultimo_evento"), app_.journal().Num_evento()}});
        },
        QStringLiteral("As configurações não puderam ser gravadas: %1"));
    dialogs::guarded([this] {
        SalvaRegistros(app_.journal(), QStringLiteral("Salvo pelo fechamento do programa"),
                       DataRoot::exportFolder(), QDateTime::currentDateTime());
    });
}

void TKOR_Mobile::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // A close that arrives while a box of the close below is up: that close ends the program.
    if (closing_) {
        event->ignore();
        return;
    }
    closing_ = true;
    awaitLastWrite();
    FormClose();
    event->accept();
    // The other windows are hidden, not closed; the program ends with this one.
    QCoreApplication::quit();
}

void TKOR_Mobile::sessionEnding() {
    // Before the exit is confirmed the session's end is not this window's to answer; after it,
    // the session must not end the program before the journal, settings and export agree.
    if (PodeSair)
        close();
}

// The end of the program after a reset: no question, no wait for the journal writer (its
// persistence is stopped); the close still stores the settings row and exports the journal.
void TKOR_Mobile::endProgram() {
    // A live link ends through its disconnection handling, which also stops the link's timers.
    link_->manager.dropLink();
    PodeSair = true;
    // Journal persistence is stopped: nothing to wait for.
    lastWriteAwaited_ = true;
    app_.journal().setSemaforoVerde(false);
    if (app_.registros().isVisible())
        app_.registros().close();
    close();
}

void TKOR_Mobile::FormKeyUp(int key) {
    if (key == Qt::Key_F1)
        EditRetorno->setVisible(!EditRetorno->isVisible());
    if (key == Qt::Key_F2)
        centreOnDesktop();
}

void TKOR_Mobile::EditRetornoClick() {
    EditRetorno->setVisible(false);
}
