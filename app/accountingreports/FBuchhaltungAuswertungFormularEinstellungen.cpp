// The option values a print form of the trial balances, open-item lists, balance confirmations
// and due-date lists carries: read from the form's report when it is chosen, the user's values
// for what the form leaves open, written back into the form while its flags are edited.

#include "app/accountingreports/FBuchhaltungAuswertung.h"

#include "app/printing/ListenDruckLauf.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "report/ReportFormFile.h"
#include "report/ReportPipeline.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>

#include <initializer_list>

namespace {

// The report's custom data keeps the values in a section of their own, beside other sections
// (the structure prints' data selection).
const QString kCustomData = QStringLiteral("CustomData");
// The section is found by this header without regard to case, and formularEinstellungenText writes
// it back in this spelling.
const QString kAbschnitt = QStringLiteral("[PropColl]");

bool einerVon(std::initializer_list<int16_t> ids, int16_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
bool istZahlungsanalyse(int16_t id) { return id >= 71 && id <= 73; }
bool istOPListe(int16_t id) { return einerVon({14, 50, 51, 88, 92}, id); }

// The lines of the text outside the section, and the section's name=value pairs.
void zerlegen(const QString& text, QStringList& andere, std::map<QString, QString>& werte)
{
    // Lines ahead of the first header count as outside the section, so a text with no header at
    // all goes to andere, less its empty lines.
    bool imAbschnitt = false;
    for (const QString& roh : text.split(u'\n')) {
        const QString zeile = roh.trimmed();
        // Each header decides anew, so the section may stand anywhere in the text. A foreign
        // header goes to andere together with its lines, while the section's own header has no
        // equals sign and is dropped below.
        if (zeile.startsWith(u'['))
            imAbschnitt = zeile.compare(kAbschnitt, Qt::CaseInsensitive) == 0;
        if (!imAbschnitt) {
            if (!zeile.isEmpty())
                andere << zeile;
            continue;
        }
        // The first equals sign splits the line, so a value may hold more of them: "Name = a=b"
        // gives the key "name" and the value " a=b" with its leading blank. A line without a name
        // is skipped, and a repeated name keeps its last value.
        const qsizetype gleich = zeile.indexOf(u'=');
        if (gleich > 0)
            werte[zeile.left(gleich).trimmed().toLower()] = zeile.mid(gleich + 1);
    }
}

} // namespace

// Without firmenStamm the answer is false, so the client is treated as not being on a cash basis.
bool TfmBuchhaltungAuswertung::kassabasis() { return firmenStamm && firmenStamm->fEinAus_Modus; }

// Loading, saving, editing and resetting all ask this first, so a list number missing here neither
// reads nor writes form values. 43, 44, 45 and 253 are neither payment analyses nor open-item
// lists and take the last pair of groups in formularGruppen.
bool TfmBuchhaltungAuswertung::MitFormularEinstellungen(int16_t listenId)
{
    return einerVon({14, 43, 44, 45, 50, 51, 71, 72, 73, 88, 92, 253}, listenId);
}

// Reading and writing a form must pass the same flag here, or values stored from one set of groups
// would be looked up in another. Mode 72 gives 5 and 50 for a standard form but 5 and 51 for
// another; mode 50 gives 6, 60 and 9, or just 6 and 9.
QList<int> TfmBuchhaltungAuswertung::formularGruppen(bool standardFormular) const
{
    if (istZahlungsanalyse(InternalMode))
        return standardFormular ? QList<int> {5, 50} : QList<int> {5, 51};
    if (istOPListe(InternalMode))
        return standardFormular ? QList<int> {6, 60, 9} : QList<int> {6, 9};
    return standardFormular ? QList<int> {2, 20} : QList<int> {2};
}

// Groups 20, 50, 51 and 60 are left out: formularGruppen adds them for the form alone, so their
// values are not exchanged with the user's settings here.
QList<int> TfmBuchhaltungAuswertung::benutzerGruppenZumFormular() const
{
    if (istZahlungsanalyse(InternalMode))
        return {5};
    if (istOPListe(InternalMode))
        return {6, 9};
    return {2};
}

QList<QCheckBox*> TfmBuchhaltungAuswertung::opFormularflags() const
{
    return {cbOPUstAkonto, cbOPUstVereinnahmt, cbOPUstOhneAkonto, cbOPOhneUstVereinnahmt, cbRealOne};
}

// One flag box on show means that the form itself is being edited. Loading then stops at the
// form's values and saving writes to the form; otherwise the user's values are loaded and saved.
bool TfmBuchhaltungAuswertung::formularflagsSichtbar() const
{
    // isHidden() is used because isVisible() is also false for a box whose page is not the current
    // one, whereas isHidden() tells only whether the box itself was hidden.
    for (QCheckBox* cb : QList<QCheckBox*> {cbAdminSort, cbAdminFilter, cbAdminUmNachbuchugen, cbAdminUmsatzliste, cbAdminBudget,
                                            cbAdminGuvBilanz, cbAdminNullSaldo, cbAdminSLVorjahr, cbZAAdminSummentage,
                                            cbZAAdminBasisStichtag}
                             + opFormularflags())
        if (!cb->isHidden())
            return true;
    return false;
}

// Each flag opens or locks the controls it governs, without changing their values. It has to run
// again whenever flags or the boxes read here are set by the program.
void TfmBuchhaltungAuswertung::slFormularflagsAnwenden()
{
    edSaldoIndex->setEnabled(cbAdminSort->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*> {edSLKontoVon, edSLKontoBis, rbSLnachKtonr, rbSLnachMatchcode, nbSLFilter})
        w->setEnabled(cbAdminFilter->isChecked());
    cbUseSLFilter->setEnabled(cbAdminFilter->isChecked() && fFilterVorhanden);
    cbSLBudget->setEnabled(cbAdminBudget->isChecked());
    cbSaldenBilanz->setEnabled(cbAdminUmNachbuchugen->isChecked());
    cbUmsatzliste->setEnabled(cbAdminUmsatzliste->isChecked());
    // A cash-basis client's trial balances keep their account kinds.
    for (QCheckBox* cb : {cbSLBestandsKto, cbSLAufwandsKto})
        cb->setEnabled(cbAdminGuvBilanz->isChecked() && !kassabasis());
    // Two conditions meet here: the flag must be open, and cbMitNull must be off, since asking for
    // zero balances and leaving them out exclude each other.
    cbOhneNullsaldo->setEnabled(cbAdminNullSaldo->isChecked() && !cbMitNull->isChecked());
    cbSLVorjahr->setEnabled(cbAdminSLVorjahr->isChecked());
}

QString TfmBuchhaltungAuswertung::formularEinstellungenText(const QList<int>& gruppen)
{
    QString text = kAbschnitt + QStringLiteral("\r\n");
    for (const TEintrag& e : eintraege(gruppen))
        text += e.name + u'=' + e.lesen() + QStringLiteral("\r\n");
    return text;
}

// Names are compared in lower case on both sides. sortIndexLesen gets each found value first, and
// the entry's own setter runs only if it returns false.
void TfmBuchhaltungAuswertung::formularEinstellungenLesen(const QString& text, const QList<int>& gruppen)
{
    QStringList andere;
    std::map<QString, QString> werte;
    zerlegen(text, andere, werte);
    // A value the form does not keep leaves the control as it is.
    for (const TEintrag& e : eintraege(gruppen))
        if (const auto it = werte.find(e.name.toLower()); it != werte.end() && !sortIndexLesen(e.name, it->second))
            e.setzen(it->second);
}

// The order matters: defaults first, then the form's values over them, then the enabled states
// that follow from the flags, and last the user's values for what is still open. Without a form
// record and without a standard code there is nothing to load, and the controls stay untouched.
void TfmBuchhaltungAuswertung::LadeFormularEinstellungen()
{
    if (!MitFormularEinstellungen(InternalMode) || (!fFormular && fStandardCode == 0))
        return;
    antirekursPropColl = true;
    // The guard clears both switches on each way out, including the early return while flags are
    // being edited.
    const auto zurueck = qScopeGuard([this] {
        antirekursPropColl = false;
        fOnlyIfEnabled = false;
    });
    // The flags start open; the form closes what it keeps to itself.
    for (QCheckBox* cb : {cbAdminSort, cbAdminFilter, cbAdminUmNachbuchugen, cbAdminUmsatzliste, cbAdminBudget, cbAdminGuvBilanz,
                          cbAdminNullSaldo, cbAdminSLVorjahr})
        cb->setChecked(true);
    cbSLVorjahr->setChecked(false);
    cbZAAdminSummentage->setChecked(true);
    cbZAAdminBasisStichtag->setChecked(false);
    // The items' filters of a form are off unless its own settings set them.
    for (QCheckBox* cb : opFormularflags())
        cb->setChecked(false);

    const bool standard = !fFormular || fFormular->LHerkunft_Nr() == fhStandard;
    // Saving works on this copy and not on fFormular, so the values still go to the form they were
    // loaded from after the user has chosen another. With no form record the copy stays empty.
    oldFormular.reset();
    if (fFormular) {
        oldFormular = std::make_unique<TFormular>();
        fFormular->AssignTo(oldFormular.get());
    }
    fGeladenesFormularID = fFormular ? int32_t(fFormular->fID) : 0;
    fGeladenerStandardCode = fStandardCode;
    fFormularEinstellungenGeladen = true;
    if (istZahlungsanalyse(InternalMode) && !standard)
        cbZAAdminBasisStichtag->hide();
    else if (istZahlungsanalyse(InternalMode))
        cbZAAdminBasisStichtag->setVisible(InternerAdmin);
    {
        const std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(fFormular.get(), druckListe(), nullptr);
        formularEinstellungenLesen(m->Prop(kCustomData).toString(), formularGruppen(standard));
    }
    // For a form that is not standard this box is fixed: hidden above and checked here, after
    // reading, so that a stored value cannot turn it off.
    if (istZahlungsanalyse(InternalMode) && !standard)
        cbZAAdminBasisStichtag->setChecked(true);
    // The enabled states must be settled before the user's values are loaded, because that step
    // runs with fOnlyIfEnabled set.
    slFormularflagsAnwenden();

    if (formularflagsSichtbar())
        return;
    // The user's values, for the options the form leaves to the user.
    fOnlyIfEnabled = true;
    gruppenLaden(benutzerGruppenZumFormular());
    fOnlyIfEnabled = false;
    // On a cash basis the list decides the account kinds, over whatever the user had stored: mode
    // 253 takes cbSLBestandsKto alone, the other modes cbSLAufwandsKto alone.
    if (kassabasis() && nbAll->currentWidget() == tsSaldenListe) {
        cbSLBestandsKto->setChecked(InternalMode == 253);
        cbSLAufwandsKto->setChecked(InternalMode != 253);
    }
    slFormularflagsAnwenden();
}

// Each load can be saved once: the guard drops the loaded state at the end, and a further call
// returns at once until LadeFormularEinstellungen has run again.
void TfmBuchhaltungAuswertung::SpeichereFormularEinstellungen()
{
    if (!fFormularEinstellungenGeladen || !MitFormularEinstellungen(InternalMode))
        return;
    const auto frei = qScopeGuard([this] {
        oldFormular.reset();
        fFormularEinstellungenGeladen = false;
        fOnlyIfEnabled = false;
    });
    const bool flags = formularflagsSichtbar();
    // The program's own standard form has no record to keep values in.
    if (flags && oldFormular) {
        const bool standard = oldFormular->LHerkunft_Nr() == fhStandard;
        const std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(oldFormular.get(), druckListe(), nullptr);
        QStringList andere;
        std::map<QString, QString> werte;
        zerlegen(m->Prop(kCustomData).toString(), andere, werte);
        // Old lines of the section are not in andere, so the text ends with exactly one section,
        // built from the controls' present values, and the foreign sections stay ahead of it.
        andere << formularEinstellungenText(formularGruppen(standard));
        m->SetProp(kCustomData, andere.join(QStringLiteral("\r\n")));
        ListenDruck::SpeicherePipelineMgr(*oldFormular, *m);
    }
    if (!flags) {
        fOnlyIfEnabled = true;
        gruppenSpeichern(benutzerGruppenZumFormular());
    }
}

void TfmBuchhaltungAuswertung::menueFormularAnpassen()
{
    // Only a form record keeps values: the program's own standard form has none.
    for (QAction* a : {miAdmin, miEinstellungenZuruecksetzen}) {
        a->setVisible(MitFormularEinstellungen(InternalMode) && InternerAdmin);
        a->setEnabled(a->isVisible() && fFormular);
    }
}

void TfmBuchhaltungAuswertung::FormularflagsBearbeiten()
{
    if (!MitFormularEinstellungen(InternalMode) || !InternerAdmin || !fFormular)
        return;
    // Saving has to come before the boxes are shown, because their visibility decides the target:
    // shown first, they would send the user's values into the form.
    SpeichereFormularEinstellungen();
    QList<QCheckBox*> flags;
    if (nbAll->currentWidget() == tsSaldenListe)
        flags = {cbAdminSort, cbAdminFilter, cbAdminUmNachbuchugen, cbAdminUmsatzliste, cbAdminBudget, cbAdminGuvBilanz,
                 cbAdminNullSaldo, cbAdminSLVorjahr};
    else if (nbAll->currentWidget() == tsZahlungsanalyse)
        flags = {cbZAAdminSummentage, cbZAAdminBasisStichtag};
    else if (istOPListe(InternalMode) && fFormular->LHerkunft_Nr() == fhStandard)
        flags = opFormularflags();
    for (QCheckBox* cb : flags)
        cb->show();
    // With the boxes now on show, loading ends at the form's own values and leaves the user's out.
    LadeFormularEinstellungen();
    // The budget box follows its flag at once.
    slFormularflagsAnwenden();
}

void TfmBuchhaltungAuswertung::EinstellungenZuruecksetzen()
{
    if (!MitFormularEinstellungen(InternalMode) || !InternerAdmin || !fFormular)
        return;
    {
        const std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(fFormular.get(), druckListe(), nullptr);
        // This empties the whole custom data, foreign sections included, not just the section of
        // option values.
        m->SetProp(kCustomData, QString());
        ListenDruck::SpeicherePipelineMgr(*fFormular, *m);
    }
    // The loaded state is discarded and not saved, since saving would write the controls' old
    // values back into the emptied form.
    oldFormular.reset();
    fFormularEinstellungenGeladen = false;
    LadeFormularEinstellungen();
}
