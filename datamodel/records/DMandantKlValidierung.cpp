/*
 * Reads and maintains a table validation together with its dependent records: actions, task
 * definitions, preset text and initial values. The dependents are found through the id of their
 * parent, so most of this needs a stored validation or action. Long texts sit in one-to-one
 * records that the text setters create, change or remove through a shared helper. Before a
 * validation without tasks is saved, its task presets and definitions are cleared. The class
 * definitions publish the accessors as properties.
 */
#include "datamodel/records/DMandantKlValidierung.h"

#include "datamodel/records/DMandantKlAufgabe.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"

#include <limits>

// ---------------------------------------------------------------- TTabellenvalidierung

TDDEnum* TTabellenvalidierung::LVorb_Prioritaet()
{
    return RecEnumRel(this, rTabellenvalidierungVorb_Prioritaet, fVorb_Prioritaet_ID);
}
// Enumeration fields use -1 for none, unlike the record references, which use 0.
void TTabellenvalidierung::SVorb_Prioritaet(TDDEnum* value) { fVorb_Prioritaet_ID = value ? value->d.Id : -1; }

TBaseValidierungAufgabe* TTabellenvalidierung::LValidierung_Aufgabe_Benutzer()
{
    // Same relation and parent id as the Prioritaeten variant below; only the index named in the
    // last argument differs, and with it the order of the records.
    return RecRange<TBaseValidierungAufgabe>(this, rTabellenvalidierungValidierung_Aufgabe, fID, QStringLiteral("Benutzer"));
}

TBaseValidierungAufgabe* TTabellenvalidierung::LValidierung_Aufgabe_Prioritaeten()
{
    return RecRange<TBaseValidierungAufgabe>(this, rTabellenvalidierungValidierung_Aufgabe, fID,
                                             QStringLiteral("Prioritaeten"));
}

TBaseValidierungAktion* TTabellenvalidierung::LValidierung_Aktion_Aktionsart()
{
    // The four action accessors walk the same relation for this validation and differ only in the
    // index. Keep the index name in step with the accessor's name, as callers rely on the order it
    // gives.
    return RecRange<TBaseValidierungAktion>(this, rTabellenvalidierungValidierung_Aktion, fID, QStringLiteral("Aktionsart"));
}

TBaseValidierungAktion* TTabellenvalidierung::LValidierung_Aktion_Tabellenvalidierung()
{
    return RecRange<TBaseValidierungAktion>(this, rTabellenvalidierungValidierung_Aktion, fID,
                                            QStringLiteral("Tabellenvalidierung"));
}

TBaseValidierungAktion* TTabellenvalidierung::LValidierung_Aktion_Code()
{
    return RecRange<TBaseValidierungAktion>(this, rTabellenvalidierungValidierung_Aktion, fID, QStringLiteral("Code"));
}

TBaseValidierungAktion* TTabellenvalidierung::LValidierung_Aktion_AktionsartCode()
{
    return RecRange<TBaseValidierungAktion>(this, rTabellenvalidierungValidierung_Aktion, fID,
                                            QStringLiteral("AktionsartCode"));
}

QString TTabellenvalidierung::LVorb_Text()
{
    // An unsaved validation has no id a text record could refer to, so nothing is looked up.
    if (fID == 0)
        return QString();
    // The text record is found by the validation's id through its own key; a validation without
    // one reads as an empty text.
    TBaseValidierungText* t = RecToOne<TBaseValidierungText>(this, rTabellenvalidierungValidierung_Text, fID, true,
                                                             &TBaseValidierungText::SetKeyTabellenvalidID);
    return t ? t->LVorb_Text() : QString();
}

void TTabellenvalidierung::SVorb_Text(const QString& text)
{
    // The text record stores the validation's id, so a non-empty text before the first save would
    // belong to no validation. An empty text passes the check even with id 0.
    Assert(text.isEmpty() || fID != 0,
           QStringLiteral("DTabellenvalidierungImp: der Vorgabetext verlangt eine gespeicherte Validierung"));
    // The id is copied into a local, so the first lambda needs only the number and not this
    // object. That lambda ties the text record to the validation, the second one fills in the
    // text.
    const int32_t id = fID;
    AufgabeTextSpeichern<TValidierungText>([id](TValidierungText& t) { t.fTabellenvalid_ID = id; },
                                           [](TValidierungText& t, const QString& s) { t.SVorb_Text(s); }, text);
}

bool TTabellenvalidierung::LInitialisierung()
{
    TBaseValidierungAktion a;
    a.GetPB()->SetStatusFilter({9});
    // The third key part starts at the lowest int32 value, so the search begins ahead of every
    // action of this validation and kind, whatever its third part is.
    a.SetKeyAktionsart(fID, aaInitialisierung, std::numeric_limits<int32_t>::min());
    a.GetPB()->Get(9);
    // The read can land on a record behind the wanted range, so status alone proves nothing. If
    // validation 5 has no such action, the record found may belong to validation 6 or be of
    // another kind; comparing id and kind turns that into false.
    return a.GetPB()->status() == 0 && a.fTabellenvalid_ID == fID && a.LAktionsart_Nr() == aaInitialisierung;
}

bool TTabellenvalidierung::LHatInitialisierung()
{
    // Two kinds count here, so the actions are walked instead of searched by key. The pointer
    // stays the same while Next moves the record on; a status other than 0 ends the loop, and the
    // first match returns early.
    for (TBaseValidierungAktion* a = LValidierung_Aktion(); a && a->GetPB()->status() == 0; a->GetPB()->Next())
        if (a->LAktionsart_Nr() == aaInitialisierung || a->LAktionsart_Nr() == aaInitMitAnzeige)
            return true;
    return false;
}

QString TTabellenvalidierung::IdText() { return QStringLiteral("Validierung '%1'").arg(LKurzbezeichnung()); }

void TTabellenvalidierung::BeforeChange()
{
    // With tasks switched on, the presets, the text and the definitions stay as they are.
    if (fAufgaben)
        return;
    // These presets are fields of the validation itself, so they are reset even for a new one and
    // go out with the save that follows.
    SVorb_Prioritaet_Nr(apNormal);
    SVorb_Faelligkeit(QString());
    // The text record and the task definitions hang on the id; a validation that was never stored
    // has none to remove.
    if (fID == 0)
        return;
    // The empty text makes the setter remove the text record.
    SVorb_Text(QString());
    TValidierungAufgabe a;
    a.GetPB()->SetStatusFilter({4, 9});
    // The key holds only the validation's id, so the removal covers its definitions for all users
    // and priorities.
    a.SetKeyRTabellenvalidierung(fID);
    RecRemoveAll(RecFirstOfKey(&a));
}

QK_DEFINE_CLASS_EX(TTabellenvalidierung, "DMandantKl", [](auto& m) {
    // Entries built from TTabellenvalidierung use the accessors defined above; those built from
    // TBaseTabellenvalidierung use the ones of the base class.
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TTabellenvalidierung, Tabellenvalidierung, Vorb_Prioritaet),
        QK_PP_LIST(TBaseTabellenvalidierung, Validierung_Aufgabe, TBaseValidierungAufgabe),
        QK_PP_LIST(TTabellenvalidierung, Validierung_Aufgabe_Benutzer, TBaseValidierungAufgabe),
        QK_PP_LIST(TTabellenvalidierung, Validierung_Aufgabe_Prioritaeten, TBaseValidierungAufgabe),
        QK_PP_LIST(TBaseTabellenvalidierung, Validierung_Text, TBaseValidierungText),
        QK_PP_LIST(TBaseTabellenvalidierung, Validierung_Aktion, TBaseValidierungAktion),
        QK_PP_LIST(TTabellenvalidierung, Validierung_Aktion_Aktionsart, TBaseValidierungAktion),
        QK_PP_LIST(TTabellenvalidierung, Validierung_Aktion_Tabellenvalidierung, TBaseValidierungAktion),
        QK_PP_LIST(TTabellenvalidierung, Validierung_Aktion_Code, TBaseValidierungAktion),
        QK_PP_LIST(TTabellenvalidierung, Validierung_Aktion_AktionsartCode, TBaseValidierungAktion),
    });
    // Both flags are worked out from the actions on each read and have no setter; they change only
    // when actions are added, changed or removed.
    m.AddProp(QStringLiteral("Initialisierung"), GetTypeInfoPP(tikBoolean),
              QK_GETORD(TTabellenvalidierung, LInitialisierung), nullptr);
    m.AddProp(QStringLiteral("HatInitialisierung"), GetTypeInfoPP(tikBoolean),
              QK_GETORD(TTabellenvalidierung, LHatInitialisierung), nullptr);
})

// ---------------------------------------------------------------- TValidierungAktion

TDDEnum* TValidierungAktion::LAktionsart() { return RecEnumRel(this, rValidierungAktionAktionsart, fAktionsart_ID); }
// None is stored as -1, so an action without a kind matches neither of the initialisation kinds
// only as long as those have other ids.
void TValidierungAktion::SAktionsart(TDDEnum* value) { fAktionsart_ID = value ? value->d.Id : -1; }

TBaseValidierungInitPar* TValidierungAktion::LValidierung_InitPar_Reihenfolge()
{
    // Lists the index parameters of this action in the order of their index Reihenfolge.
    return RecRange<TBaseValidierungInitPar>(this, rValidierungAktionValidierung_InitPar, fID,
                                             QStringLiteral("Reihenfolge"));
}

TValidierungInitWert* TValidierungAktion::LValidierung_InitWert()
{
    // An unsaved action has no initial-value record, and the null result is what
    // LInitialisierungsWert turns into an empty text.
    if (fID == 0)
        return nullptr;
    return RecToOne<TValidierungInitWert>(this, rValidierungAktionValidierung_InitWert, fID, true,
                                          &TValidierungInitWert::SetKeyValidierungAktionID);
}

QString TValidierungAktion::LInitialisierungsWert()
{
    TValidierungInitWert* w = LValidierung_InitWert();
    return w ? w->LInitialisierungsWert() : QString();
}

void TValidierungAktion::SInitialisierungsWert(const QString& text)
{
    // Works like SVorb_Text of the validation: the first lambda ties the record to this action's
    // id, the second writes the value. The value is saved in its own record, not with the action's
    // fields.
    const int32_t id = fID;
    AufgabeTextSpeichern<TValidierungInitWert>([id](TValidierungInitWert& w) { w.fValidierung_AktionID = id; },
                                               [](TValidierungInitWert& w, const QString& s) { w.SInitialisierungsWert(s); },
                                               text);
}

QK_DEFINE_CLASS_EX(TValidierungAktion, "DMandantKl", [](auto& m) {
    // Validierung_InitWert is published as a list although its accessor returns at most one
    // record.
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TValidierungAktion, ValidierungAktion, Aktionsart),
        QK_PP_REF(TBaseValidierungAktion, Tabellenvalidierung, TBaseTabellenvalidierung, fTabellenvalid_ID),
        QK_PP_LIST(TBaseValidierungAktion, Validierung_InitPar, TBaseValidierungInitPar),
        QK_PP_LIST(TValidierungAktion, Validierung_InitPar_Reihenfolge, TBaseValidierungInitPar),
        QK_PP_LIST(TValidierungAktion, Validierung_InitWert, TValidierungInitWert),
    });
    // Presents the value of the separate record as if it were a text field of the action; a write
    // goes straight to SInitialisierungsWert.
    m.AddProp(QStringLiteral("InitialisierungsWert"), GetTypeInfoPP(tikString),
              QK_GETSTR(TValidierungAktion, LInitialisierungsWert), QK_SETSTR(TValidierungAktion, SInitialisierungsWert));
})

// ---------------------------------------------------------------- task definitions, texts, initial values

TDDEnum* TValidierungAufgabe::LPrioritaet() { return RecEnumRel(this, rValidierungAufgabePrioritaet, fPrioritaet_ID); }
void TValidierungAufgabe::SPrioritaet(TDDEnum* value) { fPrioritaet_ID = value ? value->d.Id : -1; }

QK_DEFINE_CLASS_EX(TValidierungAufgabe, "DMandantKl", [](auto& m) {
    // Benutzer is given its accessors explicitly, because SBenutzer stores the user's
    // fSBenutzer_ID and not the fID that the plain references use.
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TValidierungAufgabe, ValidierungAufgabe, Prioritaet),
        QK_PP_REF(TBaseValidierungAufgabe, Tabellenvalidierung, TBaseTabellenvalidierung, fTabellenvalid_ID),
        {"Benutzer", RecPPType<TBaseMBenutzer>(), QK_GETOBJ(TBaseValidierungAufgabe, LBenutzer),
         QK_SETOBJ(TValidierungAufgabe, TBaseMBenutzer, SBenutzer)},
    });
})

QK_DEFINE_CLASS_EX(TValidierungText, "DMandantKl", [](auto& m) {
    // The reference leads from the text back to its validation through the same id that LVorb_Text
    // searches by.
    RecSetPseudoProps(m, {
        QK_PP_REF(TBaseValidierungText, Tabellenvalidierung, TBaseTabellenvalidierung, fTabellenvalid_ID),
    });
})

QK_DEFINE_CLASS_EX(TValidierungInitWert, "DMandantKl", [](auto& m) {
    // The reference runs over the action's id, the key LValidierung_InitWert uses to find this
    // record.
    RecSetPseudoProps(m, {
        QK_PP_REF(TBaseValidierungInitWert, Validierung_Aktion, TBaseValidierungAktion, fValidierung_AktionID),
    });
})

QK_DEFINE_CLASS_EX(TValidierungInitPar, "DMandantKl", [](auto& m) {
    // Several parameters can refer to the same action, which lists them through
    // Validierung_InitPar.
    RecSetPseudoProps(m, {
        QK_PP_REF(TBaseValidierungInitPar, Validierung_Aktion, TBaseValidierungAktion, fValidierung_AktionID),
    });
})
