#pragma once

#include <QStringList>
#include <QTextStream>

#include "tools/ctl/CtlDevice.h"
#include "tools/ctl/CtlOptions.h"

// quiv16e-ctl: the device from the command line (status, watch, on, off, pulse, wait), for
// scripts and diagnosis. `args` holds the arguments without the program name; results go to
// `out` (one JSON object per result with --json), Portuguese error messages to `err`. Returns
// the exit status (kExitDone, kExitFailed, kExitUsage, kExitUnconfirmed). Reads the data root's
// database only, and only with --site: never writes the journal or the settings row.
int runCtl(const QStringList& args, QTextStream& out, QTextStream& err,
           const CtlTiming& timing = {});
