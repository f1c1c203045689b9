#include "app/Aplicacao.h"

#include "journal/ReadThread.h"

Aplicacao::Aplicacao(bool iniciaThread) {
    KOR_Mobile = std::make_unique<TKOR_Mobile>(journal);
    Form_Registros = std::make_unique<TForm_Registros>(
        journal, [this] { return KOR_Mobile->Senha; },
        [this]() -> TForm_Senha_Apaga& { return *Form_Senha_Apaga; });
    DigitarSenha = std::make_unique<TDigitarSenha>();
    Form_Senha_Apaga = std::make_unique<TForm_Senha_Apaga>();
    Fechando = std::make_unique<TFechando>();
    KOR_Mobile->setJanelas(Form_Registros.get(), Fechando.get());
    KOR_Mobile->setIniciaThread(iniciaThread);
}

// The journal writer goes first: it reads the journal that the members below own.
Aplicacao::~Aplicacao() {
    KOR_Mobile->ReadThread.reset();
}
