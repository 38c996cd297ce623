#pragma once
// For tests that switch the system locale and the program's number formats: both come back as
// they were when the scope ends.

#include "base/values/SysFormat.h"
#include "base/values/SysFormatZustand.h"

#include <QtCore/QLocale>

namespace vt {

class NumberFormatsScope {
public:
    NumberFormatsScope() : m_formats(FormatSettings()), m_fixed(FormatSettingsFixed()) { }
    ~NumberFormatsScope()
    {
        QLocale::setDefault(m_locale);
        if (m_fixed)
            SetFormatSettings(m_formats);
        else
            FollowLocaleFormatSettings();
    }
    NumberFormatsScope(const NumberFormatsScope&) = delete;
    NumberFormatsScope& operator=(const NumberFormatsScope&) = delete;

    // "1.234,56" and "1,234.56".
    static TFormatSettings German() { return withSeparators(u',', u'.'); }
    static TFormatSettings English() { return withSeparators(u'.', u','); }

private:
    static TFormatSettings withSeparators(QChar decimal, QChar thousand)
    {
        TFormatSettings s;
        s.DecimalSeparator = s.CurrencyDecimalSeparator = decimal;
        s.ThousandSeparator = thousand;
        return s;
    }

    QLocale m_locale;
    TFormatSettings m_formats;
    bool m_fixed;
};

} // namespace vt
