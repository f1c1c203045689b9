#pragma once

#include <QLabel>
#include <QWidget>
#include <memory>

namespace Ui {
class TFechando;
}

// The closing notice "Encerrando..." shown while the journal is written at exit. Its layout is
// Form_Fechando.ui.
class TFechando : public QWidget {
    Q_OBJECT
  public:
    explicit TFechando(QWidget* parent = nullptr);
    ~TFechando() override;

    QLabel* Label1;

  private:
    std::unique_ptr<Ui::TFechando> ui_;
};
