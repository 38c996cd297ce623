#pragma once
// A sleep block that only counts what is asked of it, for tests of the keeper and the shell.

#include "app/shell/FMainSharedWachHalten.h"

namespace shelltest {

class SchlafSperreZaehler : public FMainSharedWachHalten::ISchlafSperre {
public:
    SchlafSperreZaehler(int& sperren, int& freigaben, bool gelingt = true)
        : m_sperren(sperren), m_freigaben(freigaben), m_gelingt(gelingt)
    {
    }
    bool Sperren(const QString&) override
    {
        ++m_sperren;
        return m_gelingt;
    }
    void Freigeben() override { ++m_freigaben; }

private:
    int& m_sperren;
    int& m_freigaben;
    bool m_gelingt;
};

} // namespace shelltest
