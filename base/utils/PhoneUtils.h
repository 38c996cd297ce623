#pragma once
// Phone numbers: splitting any usual notation into country, area and local part, the canonical
// telephony notation, extension numbers and dialable strings relative to the own location.

#include <QtCore/QString>

// Process-wide prefixes; each setter returns the previous value.
QString GetCustomPrefix();
QString SetCustomPrefix(const QString& prefix);
QString GetIntlPrefix();
QString SetIntlPrefix(const QString& prefix);
QString GetAreaPrefix();
QString SetAreaPrefix(const QString& prefix);

bool ParseAnyNumber(const QString& number, QString& country, QString& area, QString& local);
bool ParseCanonicalNumber(const QString& number, QString& country, QString& area, QString& local,
                          QString& subaddress, QString& name);
bool IsCanonicalNumber(const QString& number);
QString BuildCanonicalNumber(const QString& country, const QString& area, const QString& local,
                             const QString& subaddress, const QString& name);
bool ExtractAC(const QString& country, QString& area, QString& local);
bool IsExtension(const QString& text);
QString ExpandExtension(const QString& number, const QString& extension);
QString CheckAndExpandExtension(const QString& number, const QString& text);
QString DialableExpandNumber(const QString& number, const QString& defaultCountry, const QString& defaultArea);
QString TranslateNumber(const QString& number, const QString& ownCountry, const QString& ownArea);
