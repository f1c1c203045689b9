#pragma once

#include <QStringList>
#include <QTextStream>

// The commands of quiv16e-db on the database of the data root (DataRoot::databaseFile()):
//
//   init [--password SENHA | --password-stdin] [--prefix PREFIXO]
//                                                create the database, tables, settings row and
//                                                Registros; refused when the file already exists
//   set-password SENHA | --password-stdin        1 to 12 characters
//   add-site NOME HOST PORTA SERIE               the checks and messages of GRAVAR NOVO
//   edit-site LOCAL [--name N] [--host H] [--port P] [--serial S]
//                                                a new name or address, with the same checks
//   set-channel LOCAL CANAL NOME [--nf] [--som] [--pulso --tempo MS]
//                                                one channel (E1..E16, S1..S16) with the rules
//                                                of GRAVAR VALOR
//   delete-site LOCAL                            never the settings row
//   list [--json]                                one site per line: name, host, port, serial
//   show-site LOCAL [--json]                     a site and all its channels
//   set-reconnect on|off                         reconnection after a link ends by itself
//   show-settings [--json]                       the settings row and the data root's options
//   --help, --version
//
// LOCAL is read by resolveSite (registry/SiteNames.h), as quiv16e-ctl --site reads it. `args` holds
// the arguments without the program name. Results go to `out`, Portuguese messages and warnings to
// `err`. Returns the exit status of command_line: 0 success, 1 the operation failed (database, site
// not found, name taken), 2 a usage error (the command line, or a value the rules refuse on its
// own: RefusedValue). Each command is one transaction: an error leaves the database as it was. `in`
// is where --password-stdin reads; the process's standard input when null.
int runCommand(const QStringList& args, QTextStream& out, QTextStream& err,
               QTextStream* in = nullptr);

// The text printed by --help.
QString usageText();
