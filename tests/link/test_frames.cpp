#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "link/Frames.h"

namespace {

struct Requested {
    const char* what;
    Quadro quadro;
    const char* expected;  // nullptr: no frame may be built
};

}  // namespace

TEST(Frames, RequestsAreByteExact) {
    const Requested cases[] = {
        {"output 7 on", Monta_Quadro_Comando(Funcao_Liga, 7, 0, u"12345"),
         "<QUIVKOR03012070000012345>"},
        {"output 12 pulse 1000 ms", Monta_Quadro_Comando(Funcao_Pulsa, 12, 1000, u"12345"),
         "<QUIVKOR03014120400012345>"},
        {"output 3 on", Monta_Quadro_Comando(Funcao_Liga, 3, 0, u"12345"),
         "<QUIVKOR03012030000012345>"},
        {"output 12 pulse 500 ms", Monta_Quadro_Comando(Funcao_Pulsa, 12, 500, u"12345"),
         "<QUIVKOR03014120200012345>"},
        {"pulse 100 ms", Monta_Quadro_Comando(Funcao_Pulsa, 1, 100, u"00001"),
         "<QUIVKOR03014010040000001>"},
        {"pulse 124 ms truncates", Monta_Quadro_Comando(Funcao_Pulsa, 1, 124, u"00001"),
         "<QUIVKOR03014010040000001>"},
        {"pulse 125 ms", Monta_Quadro_Comando(Funcao_Pulsa, 1, 125, u"00001"),
         "<QUIVKOR03014010050000001>"},
        {"pulse 4000 ms", Monta_Quadro_Comando(Funcao_Pulsa, 1, 4000, u"00001"),
         "<QUIVKOR03014011600000001>"},
        {"output 9 has a leading zero", Monta_Quadro_Comando(Funcao_Desliga, 9, 0, u"00001"),
         "<QUIVKOR03013090000000001>"},
        {"output 10", Monta_Quadro_Comando(Funcao_Liga, 10, 0, u"00001"),
         "<QUIVKOR03012100000000001>"},
        {"on and off ignore the pulse time",
         Monta_Quadro_Comando(Funcao_Desliga, 16, 4000, u"00001"), "<QUIVKOR03013160000000001>"},
        {"status poll", Monta_Pedido_Status(u"00017"), "<QUIVKOR90000000000000017>"},
        {"output-state request", Monta_Pedido_Saidas(u"00017"), "<QUIVKOR03010000000000017>"},
        // A time the field cannot hold must not spill into the next field or turn into "-00":
        // 30000 ms would otherwise be cut from "1200" to "120".
        {"huge pulse held to the field", Monta_Quadro_Comando(Funcao_Pulsa, 2, 30000, u"00001"),
         "<QUIVKOR03014029990000001>"},
        {"negative pulse held to zero", Monta_Quadro_Comando(Funcao_Pulsa, 2, -100, u"00001"),
         "<QUIVKOR03014020000000001>"},
        // The serial goes out verbatim, whatever its length.
        {"short serial verbatim", Monta_Pedido_Status(u"b:c"), "<QUIVKOR900000000000b:c>"},
        {"empty serial", Monta_Pedido_Saidas(u""), "<QUIVKOR030100000000>"},
        {"non-Latin-1 serial character", Monta_Pedido_Status(u"1\u20ac345"),
         "<QUIVKOR9000000000001?345>"},
        {"output 0", Monta_Quadro_Comando(Funcao_Liga, 0, 0, u"00001"), nullptr},
        {"output 17", Monta_Quadro_Comando(Funcao_Liga, 17, 0, u"00001"), nullptr},
        {"unknown function", Monta_Quadro_Comando(u"10", 1, 0, u"00001"), nullptr},
        {"serial too long", Monta_Pedido_Status(QString(Quadro::Serie_Max + 1, u'1')), nullptr},
    };
    for (const Requested& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.expected == nullptr) {
            EXPECT_FALSE(c.quadro.valido());
            EXPECT_TRUE(c.quadro.bytes().isEmpty());
            continue;
        }
        EXPECT_EQ(c.quadro.toByteArray(), QByteArray(c.expected));
    }
}

TEST(Frames, FiveCharacterSerialsMakeTwentySixBytes) {
    EXPECT_EQ(Monta_Quadro_Comando(Funcao_Pulsa, 16, 9999, u"abcde").tamanho,
              Tamanho_Quadro_Pedido);
    EXPECT_EQ(Monta_Pedido_Status(u"00001").tamanho, Tamanho_Quadro_Pedido);
    EXPECT_EQ(Monta_Pedido_Saidas(u"00001").tamanho, Tamanho_Quadro_Pedido);
}

namespace {

// A valid input frame with every channel off; cases change single bytes of it.
QByteArray statusFrame(std::initializer_list<std::pair<int, char>> bytes) {
    QByteArray f(
        "<EQUIVKOR30"
        "0000000000000000"
        "00"
        "00001>");
    for (const auto& [offset, value] : bytes)
        f[offset] = value;
    return f;
}

}  // namespace

TEST(Frames, StatusChecksComeInOrder) {
    ASSERT_EQ(statusFrame({}).size(), Tamanho_Quadro_Status);
    struct Case {
        const char* what;
        QByteArray frame;
        Veredito expected;
    } const cases[] = {
        {"serial error first, even with a bad model and end byte",
         statusFrame({{Pos_Erro_Serie, '1'}, {Pos_Modelo, '9'}, {Pos_Fim, 'x'}}),
         Veredito::Erro_Serie},
        {"serial flag other than 1 is accepted", statusFrame({{Pos_Erro_Serie, '2'}}),
         Veredito::Entradas},
        {"wrong model before a bad end byte", statusFrame({{Pos_Modelo, '4'}, {Pos_Fim, 'x'}}),
         Veredito::Modelo_Invalido},
        {"bad end byte", statusFrame({{Pos_Fim, ']'}}), Veredito::Descartado},
        {"bad start byte", statusFrame({{Pos_Inicio, '#'}}), Veredito::Descartado},
        {"input frame", statusFrame({}), Veredito::Entradas},
        {"output frame", statusFrame({{Pos_Tipo, 'S'}}), Veredito::Saidas},
        {"lower-case kind has no states", statusFrame({{Pos_Tipo, 'e'}}), Veredito::Sem_Estados},
        {"34 bytes", statusFrame({}).left(34), Veredito::Descartado},
        {"36 bytes", statusFrame({}) + '>', Veredito::Descartado},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Verifica_Quadro(c.frame).veredito, c.expected);
    }
}

TEST(Frames, OnlyTheByteOneIsAnActiveChannel) {
    // Inputs 1 and 16 sit at offsets 11 and 26; "0", " " and "2" are inactive.
    const Resultado_Quadro r =
        Verifica_Quadro(statusFrame({{11, '1'}, {12, '0'}, {13, ' '}, {14, '2'}, {26, '1'}}));
    ASSERT_EQ(r.veredito, Veredito::Entradas);
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(r.ativo(n), n == 1 || n == 16) << "channel " << n;
}
