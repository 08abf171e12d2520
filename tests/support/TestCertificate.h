// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testing_support {

// A self-signed certificate and its key, made with the openssl command in a folder of its own that
// goes with it. Trusting the certificate as an authority makes it valid for the names in
// `altName` only, so one made for another host shows what a client does with the wrong host.
class TestCertificate {
public:
    // `subject` as openssl spells it ("/CN=127.0.0.1"), `altName` the subjectAltName value
    // ("IP:127.0.0.1", "DNS:other.example").
    TestCertificate(const QString &subject, const QString &altName);
    TestCertificate(const TestCertificate &) = delete;
    TestCertificate &operator=(const TestCertificate &) = delete;

    // False when openssl could not make it; what openssl said went to the test's warnings.
    bool isValid() const { return valid_; }
    // PEM files.
    QString certFile() const;
    QString keyFile() const;

private:
    QTemporaryDir dir_;
    bool valid_ = false;
};

} // namespace testing_support
