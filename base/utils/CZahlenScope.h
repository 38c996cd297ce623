#pragma once
// Outside libraries that write numbers through the C library's printf (the spreadsheet writer)
// take the process's locale, which the application sets from the user's: under a German one they
// write "1234,5" into file formats that want "1234.5". Within this scope the calling thread writes
// and reads numbers in the C locale; everything else of its locale stays.

#include <locale.h>

class TCZahlenScope {
public:
    TCZahlenScope() : fVorher(cZahlen() ? uselocale(cZahlen()) : locale_t(0)) { }
    ~TCZahlenScope()
    {
        if (fVorher)
            uselocale(fVorher);
    }
    TCZahlenScope(const TCZahlenScope&) = delete;
    TCZahlenScope& operator=(const TCZahlenScope&) = delete;

private:
    // Made once from the process's locale as it then is, with the numbers of C.
    static locale_t cZahlen()
    {
        static const locale_t c = [] {
            const locale_t basis = duplocale(LC_GLOBAL_LOCALE);
            const locale_t l = basis ? newlocale(LC_NUMERIC_MASK, "C", basis) : locale_t(0);
            if (!l && basis)
                freelocale(basis);
            return l;
        }();
        return c;
    }
    locale_t fVorher;
};
