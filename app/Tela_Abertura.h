#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace Ui {
class TAbertura;
}

// The splash window: borderless, shown for three seconds while the program starts. Its layout
// is Tela_Abertura.ui.
class TAbertura : public QWidget {
    Q_OBJECT
  public:
    explicit TAbertura(QWidget* parent = nullptr);
    ~TAbertura() override;

    bool Completed = false;
    QLabel* Image1;
    QLabel* Label1;
    QTimer Timer1;

    void Timer1Timer();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    std::unique_ptr<Ui::TAbertura> ui_;
    bool shownOnce_ = false;
};
