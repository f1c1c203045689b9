#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

// The splash window: borderless, shown for three seconds while the program starts.
class TAbertura : public QWidget {
    Q_OBJECT
  public:
    explicit TAbertura(QWidget* parent = nullptr);

    bool Completed = false;
    QLabel* Image1;
    QLabel* Label1;
    QTimer Timer1;

    void Timer1Timer();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool shownOnce_ = false;
};
