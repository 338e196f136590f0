#pragma once

// What every fuzz target uses to stop on a broken property: the message names the property
// and shows the bytes that broke it, then abort() makes libFuzzer keep the input.

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace parvel::fuzz {

[[noreturn]] inline void fail(const char* what, const QByteArray& detail) {
    std::fprintf(stderr, "property broken: %s: %s\n", what, detail.toPercentEncoding().constData());
    std::abort();
}

[[noreturn]] inline void fail(const char* what, const QString& detail) {
    fail(what, detail.toUtf8());
}

} // namespace parvel::fuzz
