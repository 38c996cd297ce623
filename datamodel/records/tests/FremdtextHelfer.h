/*
 * Inserts and counts rows of foreign-language texts, each found by its text kind and the id of the
 * record it belongs to, so that a test can seed translations and then check which ones a removal
 * left.
 */
#pragma once
// Translated names in the tests of countries, code tables and payment terms.

#include "datamodel/layouts/DMandantBase.h"

#include <gtest/gtest.h>

#include "base/records/SSMkAccPB.h"

namespace fremdtexttest {

inline void Einfuegen(TFremdsprachentextArt art, int32_t tabId, const QString& sprache, const QString& text)
{
    TBaseFremdsprachenText ft;
    ft.Init();
    ft.SArt_Nr(art);
    ft.fTab_ID = tabId;
    ft.SSprache_Sprache(sprache);
    ft.SText(text);
    ft.GetPB()->Insert();
    EXPECT_EQ(ft.GetPB()->status(), 0);
}

inline int Anzahl(TFremdsprachentextArt art, int32_t tabId)
{
    TBaseFremdsprachenText ft;
    int n = 0;
    ft.GetPB()->SetStatusFilter({9});
    // Every row is read and compared here; a match adds 1, as a bool counts as 0 or 1.
    for (ft.GetPB()->First(); ft.GetPB()->status() == 0; ft.GetPB()->Next())
        n += ft.LArt_Nr() == art && ft.fTab_ID == tabId;
    return n;
}

} // namespace fremdtexttest
