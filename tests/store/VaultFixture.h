#pragma once

#include "common/TestSupport.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

namespace storetest {

// The starter datafile the build made.
QString starterDatafile();
// A file URL for a local path.
QString urlOf(const QString& path);

// Raw reads and writes on the vault connection, beside the store (for arranging and checking).
void exec(const QString& sql, const QVariantList& values = {});
QStringList row(const QString& sql, const QVariantList& values = {});
QVariant scalar(const QString& sql, const QVariantList& values = {});

// The boxes the current test showed, as caption + "|" + text.
QStringList boxTexts();

} // namespace storetest

// Each test gets a copy of the starter datafile in its own folder, logged on.
class VaultTest : public testing::Test {
protected:
    void SetUp() override;
    // Removes the starter's categories, leaving empty tables.
    void emptyVault();

    QString m_datafile;
};

// Readable failure output for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{';
    for (const QString& s : l)
        *os << " \"" << s.toStdString() << '"';
    *os << " }";
}
