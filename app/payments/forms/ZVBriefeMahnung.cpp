/*
 * Supplies the mass mailing with dunning letters: the options of each letter, the list columns and
 * option frame, the printed texts and the provider that loads and closes a run. A letter takes its
 * level, amount and print flags from its own copy of the run's line and from the customer's
 * dunning type in ResetToDefault. After loading, LoadMessages has the amounts checked and then
 * makes the letters read their lines again, so the check has to come before that refresh. The
 * print options look up head and foot text with the level and dunning type stored in the letter.
 * SaveErledigt finally raises the levels of a run that is still a proposal.
 */
#include "app/payments/forms/ZVBriefeMahnung.h"

#include "app/payments/ZVMahnstufen.h"
#include "app/payments/forms/ZVBriefeRahmen.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlTexte.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "datamodel/services/UebersetzungMgr.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"

#include <QtCore/QScopeGuard>

namespace {

// Only the checked state counts; a tristate in any other state reads as off.
bool angekreuzt(int8_t tristate) { return tristate == int8_t(tsChecked); }

// Writes the two forms that boolItem reads back.
QString optionText(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }

// "-1", "1" and "true" read true, "0" and "false" false; anything else keeps the current value.
void boolItem(const QString& text, bool& wert)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("-1") || t == QLatin1String("1") || t == QLatin1String("true"))
        wert = true;
    else if (t == QLatin1String("0") || t == QLatin1String("false"))
        wert = false;
}

// Whether the dunning type attaches the archive documents at that level (1 to 9).
bool archivBeiStufe(const TMahnart& art, int32_t stufe)
{
    // The caller must keep the level within 1 to 9, as AdjustAusgabe does before the call; level 3
    // reads flags[2].
    const bool flags[] = {art.fArchivBelDrucken_1, art.fArchivBelDrucken_2, art.fArchivBelDrucken_3,
                          art.fArchivBelDrucken_4, art.fArchivBelDrucken_5, art.fArchivBelDrucken_6,
                          art.fArchivBelDrucken_7, art.fArchivBelDrucken_8, art.fArchivBelDrucken_9};
    return flags[stufe - 1];
}

// Null for a null message as well as for a letter whose options are of another kind, so callers
// need just one check.
TMassMessageCustomOptionsMahnung* mahnOptionen(TMassMessage* m)
{
    return m ? dynamic_cast<TMassMessageCustomOptionsMahnung*>(m->CustomOptions()) : nullptr;
}

} // namespace

// ---------------------------------------------------------------- options of one letter

QString TMassMessageCustomOptionsMahnung::GetValue(int index)
{
    // The column numbers must agree with GetHeaderText, GetHeaderWidth and CompareForSort of the
    // options class.
    switch (index) {
    case 0: return FormatFloat(QStringLiteral("#,##0.00"), Mahnbetrag.ToDouble());
    case 1: return QString::number(Mahnstufe);
    case 2: return fAufMahnsperrliste ? QStringLiteral("X") : QString();
    default: return {};
    }
}

// Moves the recipient to the default printer output once the line's highest level reaches the
// dunning type's threshold. With a threshold of 3, level 2 leaves the output as it is and level 3
// switches it. Without a dunning type, a default printer output or its medium, nothing changes.
void TMassMessageCustomOptionsMahnung::BeforeResetToDefault(TMMAusgabeEmpfaenger* empfaenger)
{
    TMahnart* art = KundenMahnart();
    TMassMessenger* mm = mMsg()->mm();
    if (!art || !empfaenger || !mm || zvz().LHoechsteMahnstufe() < int32_t(art->fDrucken_ab_Mahnstufe))
        return;
    TMMAusgabeMgr& mgr = mm->AusgabeMgr();
    TAusgabe* papier = mgr.GetDefaultAusgabe(mMsg()->ListenID(), dmDrucker);
    if (TAusgabemedium* medium = papier ? mgr.AusgabemediumCache().GetData(papier->fAusgabemedium_ID) : nullptr)
        empfaenger->ChangeAusgabeTo(mMsg()->ListenID(), medium);
}

// Can only take the archive documents away: an output that doesn't print them stays so, and a
// checked one keeps the flag only if the dunning type wants them at this level. Levels outside 1
// to 9 leave the output alone, while a missing dunning type clears the flag.
void TMassMessageCustomOptionsMahnung::AdjustAusgabe(TMMAusgabeEmpfaenger*, TAusgabe* ausgabe)
{
    if (!ausgabe || !angekreuzt(ausgabe->fArchivBelegeDrucken))
        return;
    const int32_t stufe = zvz().LHoechsteMahnstufe();
    if (stufe < 1 || stufe > 9)
        return;
    TMahnart* art = KundenMahnart();
    ausgabe->fArchivBelegeDrucken = int8_t(art && archivBeiStufe(*art, stufe) ? tsChecked : tsUnchecked);
}

void TMassMessageCustomOptionsMahnung::ResetToDefault(bool resetAusgabemedium)
{
    TMassMessageCustomOptionsZVZ::ResetToDefault(resetAusgabemedium);
    Zahlgruppe = KundenMahnart();
    TAusgabe* a = mMsg()->Ausgabe();
    MitNichtGemahnteOP = a && angekreuzt(a->fNichtGemahnteDrucken);
    MitZahlscheintext = a && angekreuzt(a->fZahlscheinDrucken);
    MitArchivBeleg = a && angekreuzt(a->fArchivBelegeDrucken);
    Mahnstufe = zvz().LHoechsteMahnstufe();
    Mahnbetrag = zvz().LSummeMahnbetrag_Inl();
    // With a last level of 3, a line at level 3 still gets its letter and one at level 4 is on the
    // list. Without a dunning type there is no last level and the letter goes out.
    fAufMahnsperrliste = Zahlgruppe && int32_t(Zahlgruppe->fLetzte_Mahnstufe) < Mahnstufe;
    // A customer past the last level gets no letter.
    if (fAufMahnsperrliste)
        mMsg()->Erledigt = true;
    // Comes last because the values above are read through these related records.
    CleanUpRecords();
}

// The order of the seven fields is the stored format and must match the indexes in SetasString;
// "O1" marks it.
QString TMassMessageCustomOptionsMahnung::GetasStringEx(bool)
{
    return StringsToStringSepEnc({QStringLiteral("O1"), optionText(MitBriefkopf), optionText(MitNichtGemahnteOP), optionText(MitZahlscheintext),
                                  optionText(MitArchivBeleg), optionText(MitBrieffuss), Sprache_Sprache},
                                 u';', u'"');
}

// A text without the "O1" mark changes nothing. Empty or unknown switches keep their current
// value, but the language is always replaced, even by an empty one.
void TMassMessageCustomOptionsMahnung::SetasString(const QString& text)
{
    QStringList t;
    StringToStringsEnclosed(text + QStringLiteral(";;;;"), t, u';', u'"');
    if (t.value(0) != QLatin1String("O1"))
        return;
    boolItem(t.value(1), MitBriefkopf);
    boolItem(t.value(2), MitNichtGemahnteOP);
    boolItem(t.value(3), MitZahlscheintext);
    boolItem(t.value(4), MitArchivBeleg);
    // Written before the footer had a flag of its own: the footer follows the letterhead.
    if (!t.value(1).isEmpty() && t.value(5).isEmpty())
        MitBrieffuss = MitBriefkopf;
    // For a text such as "O1;-1;0;0;0" field 5 is empty, so this keeps the footer value just
    // copied from the letterhead, here true.
    boolItem(t.value(5), MitBrieffuss);
    Sprache_Sprache = t.value(6);
}

// Takes over what the amount check may have changed in the line. The level and the lock list mark
// stay as ResetToDefault set them. An amount of zero leaves nothing to dun, so the letter counts
// as done.
void TMassMessageCustomOptionsMahnung::MahnbetragUebernehmen()
{
    ZeileNeuLesen();
    CleanUpRecords();
    Mahnbetrag = zvz().LSummeMahnbetrag_Inl();
    if (Mahnbetrag == Currency())
        mMsg()->Erledigt = true;
}

// ---------------------------------------------------------------- the options class

std::unique_ptr<TMassMessageCustomOptions> TMahnungOptionenKlasse::Create(TMassMessage* msg) const
{
    // Line id 0 stands for no particular line; the provider's NeueOptionen passes the real one.
    return std::make_unique<TMassMessageCustomOptionsMahnung>(msg, 0);
}

// Compares the values, not the column texts, so 1,000.00 sorts after 200.00. Letters on the lock
// list come before the others in ascending order. A letter without dunning options compares as
// equal.
int TMahnungOptionenKlasse::CompareForSort(TMassMessage* a, TMassMessage* b, int spalte) const
{
    TMassMessageCustomOptionsMahnung* oa = mahnOptionen(a);
    TMassMessageCustomOptionsMahnung* ob = mahnOptionen(b);
    if (!oa || !ob)
        return 0;
    switch (spalte) {
    case 0: return oa->Mahnbetrag > ob->Mahnbetrag ? 1 : oa->Mahnbetrag < ob->Mahnbetrag ? -1 : 0;
    case 1: return oa->Mahnstufe > ob->Mahnstufe ? 1 : oa->Mahnstufe < ob->Mahnstufe ? -1 : 0;
    case 2: return oa->AufMahnsperrliste() == ob->AufMahnsperrliste() ? 0 : oa->AufMahnsperrliste() ? -1 : 1;
    default: return 0;
    }
}

QString TMahnungOptionenKlasse::GetHeaderText(int index) const
{
    switch (index) {
    case 0: return QStringLiteral("Betrag");
    case 1: return QStringLiteral("Mahnstufe");
    case 2: return QStringLiteral("Sperrliste");
    default: return {};
    }
}

int TMahnungOptionenKlasse::GetHeaderWidth(int index) const
{
    switch (index) {
    case 0: return -100;
    case 1: return 100;
    case 2: return 50;
    default: return -1;
    }
}

TfrmMassMessengerCustomOptionsFrame* TMahnungOptionenKlasse::CreateFrame(QWidget* parent) const
{
    using O = TMassMessageCustomOptionsMahnung;
    // The switches are bound to the option members themselves; the lock list entry has just a
    // reader and an empty writer, since the mark is derived from the level.
    auto* f = new TfrmZVBriefOptionen(
        parent, {TfrmZVBriefOptionen::Schalter<O>("cbBriefkopf", "Briefkopf andrucken", &O::MitBriefkopf),
                 TfrmZVBriefOptionen::Schalter<O>("cbBrieffuss", "Brieffuß andrucken", &O::MitBrieffuss),
                 TfrmZVBriefOptionen::Schalter<O>("cbNichtGemahnte", "Nicht gemahnte OP andrucken", &O::MitNichtGemahnteOP),
                 TfrmZVBriefOptionen::Schalter<O>("cbZahlschein", "Zahlscheintext andrucken", &O::MitZahlscheintext),
                 TfrmZVBriefOptionen::Schalter<O>("cbArchiv", "Archivrechnungen andrucken", &O::MitArchivBeleg),
                 {QStringLiteral("cbMahnsperrliste"), QStringLiteral("auf Mahnsperrliste"),
                  [](TMassMessage* m) { return mahnOptionen(m) && mahnOptionen(m)->AufMahnsperrliste(); }, {}}});
    f->setObjectName(QStringLiteral("frmMassMessengerMahnungCOFrame"));
    return f;
}

// ---------------------------------------------------------------- print options

QString TMassMessengerMahnungCustomPrintOptions::text(TMahntextArt art)
{
    // Empty without dunning options, a dunning type or common options, because the key below needs
    // all three.
    auto* o = dynamic_cast<TMassMessageCustomOptionsMahnung*>(co());
    if (!o || !o->Zahlgruppe || !cm())
        return {};
    TBaseMahnungText t;
    t.GetPB()->SetStatusFilter({4, 9});
    t.SetKeyMahnartIDMahnstufeSpracheCodeMahntextArt(o->Zahlgruppe->fID, o->Mahnstufe, cm()->Sprache_Sprache.trimmed(), art);
    t.GetPB()->Curr();
    // Any status but 0 means no text was read for this type, level, language and kind, and the
    // letter gets an empty one.
    return t.GetPB()->status() == 0 ? t.LText_Unf().trimmed() : QString();
}

QString TMassMessengerMahnungCustomPrintOptions::Kopftext() { return text(maKopf); }

QString TMassMessengerMahnungCustomPrintOptions::Fusstext() { return text(maFuss); }

// Falls back to the run of the job's first letter when the root record is no run. For anything but
// a dunning run the result keeps the name it came with.
void TMassMessengerMahnungCustomPrintOptions::ErmittleDokumentname(TRecord* wurzel, uint16_t, QString& result, QString&)
{
    auto* lauf = dynamic_cast<TZahlungsverkehr*>(wurzel);
    if (!lauf)
        lauf = RootZV();
    if (!lauf || lauf->LZahlungsverkehrModus_Nr() != zvMahnung)
        return;
    const QString sprache = cm() ? cm()->Sprache_Sprache.trimmed() : QString();
    TUebersetzungMgr& u = glbUebersetzungMgr();
    result = u.Uebersetzen(false, sprache, QStringLiteral("Mahnung")) + u' ' + u.DatumInSprache(sprache, lauf->LDatum());
}

// ---------------------------------------------------------------- the provider

const TMassMessageCustomOptionsClass& TMassMessageDataProviderMahnung::GetCustomOptionsClass()
{
    static const TMahnungOptionenKlasse k;
    return k;
}

std::unique_ptr<TMassMessageCustomOptionsZVZ> TMassMessageDataProviderMahnung::NeueOptionen(TMassMessage* msg, int32_t zeileID)
{
    return std::make_unique<TMassMessageCustomOptionsMahnung>(msg, zeileID);
}

void TMassMessageDataProviderMahnung::LoadMessages()
{
    // Has to run first, as the steps below work on the letters and open lines of the loaded run.
    TMassMessageDataProviderZV::LoadMessages();
    if (!ZV() || ZV()->LZahlungsverkehrModus_Nr() != zvMahnung)
        return;
    // Amounts that no longer match the open items are confirmed or corrected first.
    QList<int32_t> zeilen(fOffeneZeilen.begin(), fOffeneZeilen.end());
    FZahlungsDialog::MahnbetraegePruefen(*ZV(), &zeilen);
    // Each letter holds its own copy of the line, so without this the letters would still show the
    // amounts from before the check.
    for (TMassMessage* m : mm()->Messages().Alle())
        if (TMassMessageCustomOptionsMahnung* o = mahnOptionen(m))
            o->MahnbetragUebernehmen();
    DoRefreshBrowser();
}

std::unique_ptr<TMassMessengerDruckCustomPrintOptions> TMassMessageDataProviderMahnung::CreateCustomPrintOptions(TMassMessengerDruck* mmd)
{
    auto po = std::make_unique<TMassMessengerMahnungCustomPrintOptions>();
    po->Probedruck = mmd && mmd->Preview;
    return po;
}

// Reads the run afresh and goes on only while it is still a proposal, so a run already closed gets
// no second raise of its levels and no message.
void TMassMessageDataProviderMahnung::SaveErledigt()
{
    if (!ZV())
        return;
    TZahlungsverkehr lauf;
    if (!OPLiesID(lauf, ZV()->fID) || lauf.LStatus_Nr() != zsVorschlag)
        return;
    int32_t sperren = 0;
    {
        WaitStart();
        // Ends the wait state on every way out of the block, exceptions included, and before the
        // message below opens.
        const auto ende = qScopeGuard([] { WaitStop(); });
        FZahlungsDialog::MahnstufenSetzen(lauf, false, sperren);
    }
    // Makes the provider read its own copy again, which would otherwise keep the run's state from
    // before the levels were set.
    SetZV(&lauf);
    UiServices().MessageDlg(QStringLiteral("Alle Mahnungen wurden ausgegeben, und der Mahnvorschlag auf erledigt gesetzt."), mtInformation,
                            mbOKOnly, 0);
    FZahlungsDialog::MahnsperrenAnzeigen(lauf, sperren);
    DoRefreshBrowser();
}
