#pragma once

#include <memory>

#include "registry/ui/DigitarSenha.h"
#include "app/Form_Fechando.h"
#include "journal/ui/Form_senha_apagar.h"
#include "journal/JournalModel.h"
#include "journal/ui/Registros.h"
#include "app/uMain.h"

// The program's windows, created once in their fixed order and living until the end: the main
// window first (closing it ends the program), then the event log, the two password prompts and
// the closing notice. The journal they share lives here too.
class Aplicacao {
  public:
    explicit Aplicacao(bool iniciaThread = true);
    ~Aplicacao();

    JournalModel journal;
    std::unique_ptr<TKOR_Mobile> KOR_Mobile;
    std::unique_ptr<TForm_Registros> Form_Registros;
    std::unique_ptr<TDigitarSenha> DigitarSenha;
    std::unique_ptr<TForm_Senha_Apaga> Form_Senha_Apaga;
    std::unique_ptr<TFechando> Fechando;
};
