#pragma once

#include <QLabel>
#include <QWidget>

// The closing notice "Encerrando..." shown while the journal is written at exit.
class TFechando : public QWidget {
    Q_OBJECT
  public:
    explicit TFechando(QWidget* parent = nullptr);

    QLabel* Label1;
};
