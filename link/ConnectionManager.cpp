#include "link/ConnectionManager.h"

#include <QScopedValueRollback>
#include <algorithm>

#include "journal/JournalModel.h"
#include "link/CurrentSite.h"
#include "link/DeviceClient.h"
#include "link/LinkTexts.h"
#include "link/LinkView.h"

namespace {
const QString kConnectionEvent = QStringLiteral("Conexão");
const QString kNoSerial = noSerialText();
}  // namespace

ConnectionManager::ConnectionManager(DeviceClient& client, CurrentSite& site, JournalModel& journal,
                                     LinkView& view, const LinkTimings& timings, QObject* parent)
    : QObject(parent), client_(client), site_(site), journal_(journal), view_(view) {
    TimeOut.setInterval(timings.watchdogMs);
    connect(&TimeOut, &QTimer::timeout, this, &ConnectionManager::TimeOutTimer);
    retryTimer_.setInterval(timings.retryTickMs);
    connect(&retryTimer_, &QTimer::timeout, this, &ConnectionManager::retryTick);
    connect(&client_, &DeviceClient::connectFailed, this, &ConnectionManager::tryFailed);
    connect(&client_, &DeviceClient::connected, this, &ConnectionManager::IdTCPClient1Connected);
    connect(&client_, &DeviceClient::disconnected, this,
            &ConnectionManager::IdTCPClient1Disconnected);
}

ConnectionManager::~ConnectionManager() {
    // The client may outlive us: its end must not reach a handler that is gone.
    client_.disconnect(this);
}

bool ConnectionManager::isConnected() const {
    return client_.isConnected();
}

bool ConnectionManager::ListBox1MouseUp() {
    // The operator has taken over: whatever the click does, the site is no longer retried.
    stopRetrying();
    if (!view_.hasSelectedSite()) {
        view_.setStatusText(link_texts::siteListTitle());
        return false;
    }
    view_.setStatusText(QStringLiteral("Conectando ..."));
    // A click on any site while connected only disconnects; a further click connects.
    if (client_.isConnected()) {
        dropLink();
        return false;
    }
    return true;
}

void ConnectionManager::loadSite(const SiteFields& site) {
    takeSite(site_, site);
    client_.setHost(site.ip);
    client_.setPort(site.portNumber);
}

void ConnectionManager::connectTo(const SiteFields& site) {
    stopRetrying();
    loadSite(site);
    if (!client_.Connect()) {
        view_.clearSiteSelection();
        view_.setStatusText(link_texts::connectFailed());
    }
}

void ConnectionManager::ListBoxHeader1Click() {
    if (client_.isConnected()) {
        dropLink();
    } else if (retrying_) {
        stopRetrying();
        view_.setStatusText(QStringLiteral("DESCONECTADO de ") + site_.Local_Selecionado);
    }
}

void ConnectionManager::dropLink() {
    stopRetrying();
    const QScopedValueRollback ending(operatorEnding_, true);
    client_.drop();
}

void ConnectionManager::IdTCPClient1Connected() {
    // A try that succeeded ends the retrying; the connect is journalled as any other.
    retryTimer_.stop();
    retrying_ = false;
    wrongDevice_ = false;
    view_.setStatusText(QStringLiteral("CONECTADO a ") + site_.Local_Selecionado);
    view_.setPanelLive(true);
    TimeOut.start();
    ContTimeout = 0;
    journal_.RegistraEvento(kConnectionEvent, QStringLiteral("Conectado"), kNoSerial);
    emit linkUp();
}

void ConnectionManager::IdTCPClient1Disconnected() {
    view_.setStatusText(QStringLiteral("DESCONECTADO de ") + site_.Local_Selecionado);
    TimeOut.stop();
    emit linkDown();
    journal_.RegistraEvento(kConnectionEvent, QStringLiteral("Desconectado"), kNoSerial);
    client_.drop();  // close the socket; the end has been reported, so nothing runs twice
    view_.clearSiteSelection();
    // However the link ended (the operator, the watchdog, the device, a failed command), a
    // command waiting for its answer never gets one: the panel answers clicks again, with
    // "O módulo está desconectado!". What it shows is the last the device reported, no more.
    view_.setPanelEnabled(true);
    view_.setPanelLive(false);
    // Neither the operator nor the link's own checks ended it: the device closed its side.
    if (!operatorEnding_ && !losing_)
        retryAfterLoss();
}

void ConnectionManager::TimeOutTimer() {
    ++ContTimeout;
    if (ContTimeout < kTimeoutTicks)
        return;
    linkLost(link_texts::timedOut());
}

void ConnectionManager::linkLost(const QString& status) {
    // A loss that comes after the end was already reported (a stray tick) starts nothing.
    const bool wasUp = client_.isConnected();
    // Stopped first: a drop with no link up runs no disconnection handling to stop them.
    TimeOut.stop();
    emit linkDown();
    ContTimeout = 0;
    {
        const QScopedValueRollback losing(losing_, true);
        client_.drop();
    }
    view_.setStatusText(status);
    view_.clearSiteSelection();
    view_.setPanelEnabled(true);
    if (wasUp || retrying_)
        retryAfterLoss();
}

void ConnectionManager::retryAfterLoss() {
    if (!reconnect_ || wrongDevice_) {
        outage_ = false;
        return;
    }
    if (!retrying_) {
        retrying_ = true;
        if (outage_) {
            retryPause_ = std::min(retryPause_ * 2, kMaxRetrySeconds);
        } else {
            outage_ = true;
            retryPause_ = kFirstRetrySeconds;
            journal_.RegistraEvento(kConnectionEvent, QStringLiteral("Reconectando"), kNoSerial);
        }
    }
    secondsToRetry_ = retryPause_;
    retryTimer_.start();
    showRetryStatus();
}

void ConnectionManager::retryTick() {
    if (!retrying_) {
        retryTimer_.stop();
        return;
    }
    if (client_.connecting() || client_.isConnected())
        return;
    if (--secondsToRetry_ > 0) {
        showRetryStatus();
        return;
    }
    retryTimer_.stop();
    view_.setStatusText(QStringLiteral("RECONECTANDO a %1 ...").arg(site_.Local_Selecionado));
    client_.beginConnect();
}

void ConnectionManager::tryFailed() {
    if (!retrying_)
        return;
    retryPause_ = std::min(retryPause_ * 2, kMaxRetrySeconds);
    secondsToRetry_ = retryPause_;
    retryTimer_.start();
    showRetryStatus();
}

void ConnectionManager::stopRetrying() {
    retryTimer_.stop();
    outage_ = false;
    if (!retrying_)
        return;
    retrying_ = false;
    if (client_.connecting())
        client_.drop();  // gives the try up
}

void ConnectionManager::showRetryStatus() {
    view_.setStatusText(QStringLiteral("RECONECTANDO a %1 em %2 s")
                            .arg(site_.Local_Selecionado)
                            .arg(secondsToRetry_));
}
