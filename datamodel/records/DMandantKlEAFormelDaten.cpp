/*
 * Loads, stores and deletes the long texts that owners keep in separate records, touching the
 * database only when a text is needed. Lesen fills the cache, Schreiben replaces it, and Speichern
 * turns it into a record and returns the reference the owner has to store. Deletion takes two
 * steps: an emptied text is first marked, and Loeschen removes its record after the owner has been
 * written.
 */
#include "datamodel/records/DMandantKlEAFormelDaten.h"

#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

// Formulas, filters and print lists reach the owners of a text by these names, in this order.
QK_DEFINE_CLASS_EX(TEAFormelDaten, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_LIST(TBaseEAFormelDaten, EAGliederung_EAFormelDaten, TBaseEAGliederung),
        QK_PP_LIST(TBaseEAFormelDaten, EAGliederung_EAFormel2Daten, TBaseEAGliederung),
        QK_PP_LIST(TBaseEAFormelDaten, EAGliederung_EABeschreibungDaten, TBaseEAGliederung),
        QK_PP_LIST(TBaseEAFormelDaten, EAGliederung_EABezeichnungDaten, TBaseEAGliederung),
        QK_PP_LIST(TBaseEAFormelDaten, EAGldAuswertung_EAUeberschrift1Daten, TBaseEAGldAuswertung),
        QK_PP_LIST(TBaseEAFormelDaten, EAGldAuswertung_EAUeberschrift2Daten, TBaseEAGldAuswertung),
        QK_PP_LIST(TBaseEAFormelDaten, EAGldAuswertung_EAUeberschrift3Daten, TBaseEAGldAuswertung),
        QK_PP_LIST(TBaseEAFormelDaten, EAGldAuswertung_EAGesamtsummeDaten, TBaseEAGldAuswertung),
        QK_PP_LIST(TBaseEAFormelDaten, EAGldAuswertung_EAKoreInfoDaten, TBaseEAGldAuswertung),
        QK_PP_LIST(TBaseEAFormelDaten, EAGldAuswertung_EAProfitSummeDaten, TBaseEAGldAuswertung),
        QK_PP_LIST(TBaseEAFormelDaten, EAGldAuswSpalte_EAFormelDaten, TBaseEAGldAuswSpalte),
        QK_PP_LIST(TBaseEAFormelDaten, EAGldAuswSpalte_EAUeberschrift1Daten, TBaseEAGldAuswSpalte),
        QK_PP_LIST(TBaseEAFormelDaten, EAGldAuswSpalte_EAUeberschrift2Daten, TBaseEAGldAuswSpalte),
        QK_PP_LIST(TBaseEAFormelDaten, EAGldAuswSpalte_EAUeberschrift3Daten, TBaseEAGldAuswSpalte),
        QK_PP_LIST(TBaseEAFormelDaten, EAGldAuswSpalte_EAUeberschrift4Daten, TBaseEAGldAuswSpalte),
    });
})

template <class Daten>
QString TDatenText<Daten>::Lesen(int32_t ownerID, int32_t ref)
{
    if (!FGecacht) {
        if (ownerID != 0 && ref != 0) {
            Daten d;
            d.SetKeyID(ref);
            d.GetPB()->Curr();
            FText = d.LText();
            // The field holds a zero-terminated text.
            if (const qsizetype ende = FText.indexOf('\0'); ende >= 0)
                FText.truncate(ende);
            FGecacht = true;
        } else {
            // FGecacht stays false, so a mere read of a new owner's text does not make Speichern
            // treat it as assigned.
            FText.clear();
        }
    }
    return AnsiToStr(FText);
}

template <class Daten>
void TDatenText<Daten>::Schreiben(const QString& text)
{
    FText = StrToAnsi(text);
    FGecacht = true;
}

template <class Daten>
int32_t TDatenText<Daten>::Speichern(int32_t ref)
{
    // A text that was neither read nor assigned cannot have changed, so its record is left alone.
    if (!FGecacht)
        return ref;
    Daten d;
    d.Init();
    if (ref != 0) {
        d.SetKeyID(ref);
        d.GetPB()->Curr();
    }
    // The cut counts bytes of the converted text: of 5000 bytes 4095 are stored, while FText keeps
    // all 5000 until it is forgotten.
    d.SText(FText.left(MaxLaenge));
    if (ref != 0) {
        if (!FText.isEmpty()) {
            d.GetPB()->Update();
            return ref;
        }
        // With ref 7 and an emptied text, 7 is marked and 0 returned, so the owner drops its
        // reference before the record goes.
        FLoeschen = ref;
        return 0;
    }
    if (FText.isEmpty())
        return 0;
    d.GetPB()->Insert();
    return d.fID;
}

template <class Daten>
void TDatenText<Daten>::Loeschen()
{
    if (FLoeschen == 0)
        return;
    Daten d;
    d.SetKeyID(FLoeschen);
    d.GetPB()->Curr();
    d.GetPB()->Remove();
    FLoeschen = 0;
}

template <class Daten>
void TDatenText<Daten>::Vergessen()
{
    FText.clear();
    FGecacht = false;
}

// The template bodies live in this file, so each record type in use needs an explicit
// instantiation here.
template class TDatenText<TEAFormelDaten>;
template class TDatenText<TBaseVZFormelDaten>;
