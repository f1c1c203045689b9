#pragma once

#include <QStringList>
#include <QTextStream>

// The commands of quiv16e-db on the database of the data root (DataRoot::databaseFile()):
//
//   init [--password SENHA] [--prefix PREFIXO]   create the database, tables, settings row and
//                                                Registros; refused when the file already exists
//   set-password SENHA                           1 to 12 characters
//   add-site NOME HOST PORTA SERIE               the checks and messages of GRAVAR NOVO
//   set-channel LOCAL CANAL NOME [--nf] [--som] [--pulso] [--tempo MS]
//                                                one channel (E1..E16, S1..S16) with the rules
//                                                of GRAVAR VALOR
//   delete-site NOME                             the first site of that name, never the
//                                                settings row
//   list                                         one site per line: name, host, port, serial
//   --help
//
// `args` holds the arguments without the program name. Results go to `out`, Portuguese error
// messages to `err`. Returns the exit status: 0 on success, 1 on any error. Each command is one
// transaction: an error leaves the database as it was.
int runCommand(const QStringList& args, QTextStream& out, QTextStream& err);

// The text printed by --help.
QString usageText();
