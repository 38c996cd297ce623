/*
 * Resolves a task's priority, status and comment, and keeps its done flag in step with the status.
 * The comment lives in a TAufgabeKommentar record keyed by the task's id, so reading looks that
 * record up and writing goes through AufgabeTextSpeichern, independently of saving the task
 * itself. The plain-text variants convert and then use the same two methods.
 */
#include "datamodel/records/DMandantKlAufgabe.h"

#include "datamodel/records/DMandantKlRel.h"

#include "base/controls/PelkitRTFUtils.h"
#include "base/records/SSMkAccDD.h"
#include "base/utils/PelkitStrUtils.h"

TDDEnum* TAufgabe::LPrioritaet() { return RecEnumRel(this, rAufgabePrioritaet, fPrioritaet_ID); }
// No selection is stored as -1, unlike the record references, which use 0.
void TAufgabe::SPrioritaet(TDDEnum* value) { fPrioritaet_ID = value ? value->d.Id : -1; }
TDDEnum* TAufgabe::LStatus() { return RecEnumRel(this, rAufgabeStatus, fStatus_ID); }
void TAufgabe::SStatus(TDDEnum* value) { fStatus_ID = value ? value->d.Id : -1; }

TAufgabeKommentar* TAufgabe::LAufgabe_Kommentar()
{
    // A task that is not stored yet has id 0 and so cannot own a comment.
    if (fID == 0)
        return nullptr;
    return RecToOne<TAufgabeKommentar>(this, rAufgabeAufgabe_Kommentar, fID, true, &TAufgabeKommentar::SetKeyAufgabeID);
}

QString TAufgabe::LKommentar()
{
    TAufgabeKommentar* k = LAufgabe_Kommentar();
    return k ? k->LKommentar() : QString();
}

void TAufgabe::SKommentar(const QString& text)
{
    Assert(fID != 0, QStringLiteral("DAufgabeImp: der Kommentar einer Aufgabe verlangt eine gespeicherte Aufgabe"));
    const int32_t id = fID;
    // The binding runs twice for a first comment: once to build the search key and again after
    // Init has reset the record.
    AufgabeTextSpeichern<TAufgabeKommentar>([id](TAufgabeKommentar& k) { k.fAufgabe_ID = id; },
                                            [](TAufgabeKommentar& k, const QString& t) { k.SKommentar(t); }, text);
}

QString TAufgabe::LKommentar_Unf() { return RTFToPlain(StrToAnsi(LKommentar())); }

void TAufgabe::SKommentar_Unf(const QString& text) { SKommentar(AnsiToStr(PlainToRTF(text))); }

void TAufgabe::BeforeChange()
{
    TBaseAufgabe::BeforeChange();
    // Derived on every change, so a value set by hand in fErledigt does not survive saving.
    fErledigt = LStatus_Nr() == ausErledigt;
}

QK_DEFINE_CLASS_EX(TAufgabe, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TAufgabe, Aufgabe, Prioritaet),
        QK_PP_ENUM(TAufgabe, Aufgabe, Status),
        {"Benutzer", RecPPType<TBaseMBenutzer>(), QK_GETOBJ(TBaseAufgabe, LBenutzer),
         QK_SETOBJ(TAufgabe, TBaseMBenutzer, SBenutzer)},
        QK_PP_LIST(TAufgabe, Aufgabe_Kommentar, TAufgabeKommentar),
    });
    m.AddProp(QStringLiteral("Kommentar"), GetTypeInfoPP(tikString), QK_GETSTR(TAufgabe, LKommentar),
              QK_SETSTR(TAufgabe, SKommentar));
    m.AddProp(QStringLiteral("Kommentar_Unf"), GetTypeInfoPP(tikString), QK_GETSTR(TAufgabe, LKommentar_Unf),
              QK_SETSTR(TAufgabe, SKommentar_Unf));
})

QK_DEFINE_CLASS_EX(TAufgabeKommentar, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_REF(TAufgabeKommentar, Aufgabe, TBaseAufgabe, fAufgabe_ID),
    });
})
