#pragma once
// The amount an account movement books in home currency by its amount kind, debit positive.

#include "datamodel/records/DMandantKlBewegung.h"

inline Currency GebuchterBetrag(const TKontoBewegung& b)
{
    Currency c;
    switch (b.LBetragstyp_Nr()) {
    case btBrutto: c = b.LNetto_KB_Inland() + b.LMwst_KB_Inland(); break;
    case btMwst: c = b.LMwst_KB_Inland(); break;
    case btNetto: c = b.LNetto_KB_Inland(); break;
    }
    return b.fSollbuchung ? c : -c;
}
