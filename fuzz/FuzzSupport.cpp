#include "fuzz/FuzzSupport.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

void startApplication(int* argc, char*** argv) {
    // Qt keeps the references: both must outlive the application, which lives to the exit.
    static int count = *argc;
    static QCoreApplication application(count, *argv);
}

QByteArrayList splitArguments(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return {};
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
}

void expect(bool holds, const char* invariant, const QString& detail) {
    if (holds)
        return;
    std::fprintf(stderr, "\nInvariante violado: %s\n%s\n", invariant, qUtf8Printable(detail));
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz
