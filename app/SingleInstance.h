#pragma once

#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>

#include "registry/PanelLock.h"

// One panel per data root. The first start holds the root's lock for its whole run and listens
// on a local socket named after the root; a second start on the same root tells the operator,
// asks the running panel to come to the front, and ends without touching the database.
class SingleInstance : public QObject {
    Q_OBJECT

  public:
    explicit SingleInstance(const QString& root, QObject* parent = nullptr);
    ~SingleInstance() override;

    // true: this is the root's only panel, and stays so until this object goes (or the lock file
    // cannot be made at all, on a root that takes no writes). false: another panel has the root;
    // the operator has been told through the message seam and that panel asked to come to the
    // front. Also false, told with the lock's own refusal, when the lock was made on another
    // machine or a folder stands in the lock file's place. A panel that is just ending lets go of
    // the root within `wait`.
    bool claim(std::chrono::milliseconds wait = std::chrono::milliseconds(500));

    // The window a later start brings to the front. Requests before it is set are ignored.
    void setWindow(QWidget* window);

    // The text a second start shows.
    static QString alreadyOpenText(const QString& root);

  signals:
    // A second start on this root asked for the panel.
    void showRequested();

  private:
    void wakeRunningPanel() const;
    void bringToFront();

    QString root_;
    QString serverName_;
    PanelLock lock_;
    QLocalServer server_;
    QPointer<QWidget> window_;
};
