#pragma once

#include <QString>
#include <QStringList>

#include "ui/OperatorError.h"

// The rules of a site's values, without a database: what GRAVAR NOVO, GRAVAR VALOR, the password
// prompts and the tools accept, and the serial number a stored Identificador carries.

// The serial number carried by an Identificador: everything up to and including the first ':'
// blanked, then trimmed; no ':' gives an empty text. "ABC:12345" -> "12345", "a:b:c" -> "b:c".
QString serialNumberOf(const QString& identifier);

// Channel names are stored in the user's locale upper case ("portão" -> "PORTÃO").
QString operatorUpper(const QString& text);

// At most 20 sites: the settings row and 20 site rows.
inline constexpr int kMaxRows = 21;

// A host the link can reach: a host name or an IPv4 address. Anything holding ':' (an IPv6
// address, with or without brackets, or a port typed into the address) raises OperatorError.
void checkHost(const QString& host);

// A TCP port: a whole number from 1 to 65535, digits only. Anything else raises OperatorError
// "A porta deve ser um número inteiro de 1 a 65535."; a port stored as text could never be
// loaded again. Returns the number.
int checkPort(const QString& port);

// The serial as GRAVAR NOVO stores it, from a non-empty text: five characters as typed, or a
// whole number of up to five digits zero-filled ("7" -> "00007"). A longer or negative serial is
// refused, never cut or signed, and so is one holding a blank or a character outside ASCII, which
// could not travel as the five bytes of a frame. Raises RefusedValue; `serialInField` as below.
QString checkSerial(const QString& serial, QString* serialInField = nullptr);

// The checks and serial zero-filling of GRAVAR NOVO, in order, with their Portuguese messages
// (OperatorError): fields filled; serial zero-filled to five characters (a serial longer than
// five characters or a negative number is refused, never cut or signed); host; port; the name
// rules of checkSiteName (registry/SiteNames.h); a name not yet among `registered` (blanks around
// it ignored, as the list cannot show them); row limit. Returns the serial as it is stored (exactly
// five characters). `serialInField`, when given, receives the zero-filled serial as soon as it is
// made, so the editor shows it even when a later check refuses the site.
QString checkNewSite(const QString& name, const QString& host, const QString& port,
                     const QString& serial, int rowsInTable, const QStringList& registered,
                     QString* serialInField = nullptr);

// The pulse times of a pulsed output, in milliseconds.
inline constexpr int kMinPulseMs = 100;
inline constexpr int kMaxPulseMs = 4000;

// The editor's prompt for a pulse time: "Insira o tempo entre 100 e 4000 milissegundos."
QString pulseTimePrompt();

// A pulsed output's time that is empty or exactly "0": the editor answers it by putting
// kMinPulseMs into the field, so it is told apart from the other refusals.
class ZeroPulseError : public RefusedValue {
  public:
    ZeroPulseError();
};

// The pulse-time correction of GRAVAR VALOR for a pulsed output: empty or "0" raises ZeroPulseError
// ("O tempo de pulso não pode ser zero."); a text that is not a whole number raises the
// time's conversion message; below 100 gives "100", above 4000 gives "4000"; anything else is
// returned as it is ("00" gives "100" without a message).
QString correctPulseTime(const QString& time);

// A time field that is not a whole number: "Tempo inválido: '12a' não é um número inteiro de
// milissegundos." Returns the number.
int wholeMilliseconds(const QString& time);

// The access password prompt takes at most 12 characters, so a longer stored password could never
// be entered; an empty one would leave configuration open to anyone.
inline constexpr int kMaxPasswordLength = 12;

// Raises OperatorError with a Portuguese message unless the new password has 1 to 12
// characters.
void checkNewPassword(const QString& password);
