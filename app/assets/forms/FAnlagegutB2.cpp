/*
 * Lists the assets of one fiscal year, narrowed by account, main asset and a quick filter, and
 * runs the commands on them. Filter and amounts both take their year from FormBuchungsjahr, which
 * prefers a year picked in this list to the user's current one, so a change of year or filter has
 * to be followed by a refresh. Deleting, disposing and changing the depreciation method each load
 * the asset into a TAfaManager and act through it. The hidden ID edit and the check box beside the
 * year carry a fixed year from one session to the next through the profile.
 */
#include "app/assets/forms/FAnlagegutB2.h"

#include "app/assets/AfaIntern.h"
#include "app/assets/AfaManager.h"
#include "app/assets/AfaUnterdaten.h"
#include "app/assets/forms/FAfaEinstellungenD.h"
#include "app/assets/forms/FAnlagegutBuchen.h"
#include "app/assets/forms/FTeilwertabgangD2.h"
#include "app/assets/forms/AfaFormsInstallieren.h"
#include "app/assets/forms/AfaJahrFeld.h"
#include "app/mainwindow/FMainFibuBJ.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/PropCollector.h"
#include "plugins/actions/ActionMgr.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/controls/MkMarkers.h"
#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"

#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QAction>
#include <QtGui/QScreen>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

namespace {

QString betrag(Currency c) { return BetragString(c); }

// Only the text is put in upper case here; the filter has to arrive that way, which
// PasstZumSchnellfilter sees to.
bool enthaelt(const QString& text, const QString& filter) { return text.toUpper().contains(filter); }

// One hit in any of these texts is enough. The method looks at a single record, so it serves a
// main asset and an additional investment alike.
bool passt(TAnlagegut& a, const QString& f)
{
    return enthaelt(a.LBezeichnung(), f) || enthaelt(a.LBezeichnung1(), f) || enthaelt(a.LBezeichnung2(), f)
        || enthaelt(a.LLieferant_Ktonr(), f) || enthaelt(a.LLieferant_Name(), f) || enthaelt(a.LLieferant_Anschrift(), f)
        || enthaelt(a.LInventarnummer(), f) || enthaelt(a.LSeriennummer(), f) || enthaelt(a.LRechnungsnummer(), f);
}

} // namespace

TfmAnlagegutB2::TfmAnlagegutB2(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmAnlagegutB2"));
    SetCaption(QStringLiteral("Anlagegüter"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAnlagegut::StaticClass());
    // The order of this table sets the column numbers used in onGetText, onGetTextColor and
    // eventFilter, so a moved or inserted column has to be followed up in all three. The columns
    // are bound to ID because their texts come from the handler.
    const struct {
        const char* titel;
        int breite;
        TAlignment ausrichtung;
    } spalten[] = {{"Sachkonto", 70, taLeftJustify},        {"Code", 60, taRightJustify},
                   {"Matchcode", 100, taLeftJustify},       {"Bezeichnung", 200, taLeftJustify},
                   {"Anschaff-Dat", 80, taLeftJustify},     {"Anschaffungswert", 100, taRightJustify},
                   {"Abschreibung", 100, taRightJustify},   {"Buchwert", 100, taRightJustify},
                   {"Abgangswert", 90, taLeftJustify},      {"BW Abgangswert", 100, taRightJustify}};
    for (const auto& s : spalten)
        lvData->AddColumn(QString::fromUtf8(s.titel), s.breite, s.ausrichtung, QStringLiteral("ID"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, this, [this](QObject*, void* instance, int col, QString& t) {
        // The void pointer has to become a TRecord first, as dynamic_cast cannot start from void.
        auto* a = dynamic_cast<TAnlagegut*>(static_cast<TRecord*>(instance));
        if (!a)
            return;
        TBuchungsjahr* bj = FormBuchungsjahr();
        // An asset transferred in the year shows its amounts in parentheses.
        const bool umgebucht = bj && a->fUmbuchungsjahr_ID == bj->fID && bj->fID != 0;
        const auto klammer = [umgebucht](const QString& s) { return umgebucht ? QStringLiteral("(") + s + QStringLiteral(")") : s; };
        switch (col) {
        case 0: t = a->LSachkonto_Ktonr().trimmed(); break;
        case 1: t = QString::number(a->fCode); break;
        case 2: t = a->LMatchCode().trimmed(); break;
        case 3: t = a->LBezeichnung1().trimmed(); break;
        case 4: t = a->LAnschaffungsdatum() == NullDateTime ? QString() : a->LAnschaffungsdatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")); break;
        // Columns 5 to 9 depend on the fiscal year and stay empty while there is none.
        case 5: t = bj ? klammer(betrag(a->BrowserAnschaffungswertBJ(*bj))) : QString(); break;
        case 6: t = bj ? klammer(betrag(a->BrowserAbschreibungBJ(*bj))) : QString(); break;
        case 7: t = bj ? klammer(betrag(a->BrowserBuchwertBJ(*bj))) : QString(); break;
        // The disposal column holds a text and no amount, so a transfer is marked by a suffix here
        // instead of parentheses.
        case 8: t = bj ? a->BrowserAbgangTextBJ(*bj) + (umgebucht ? QStringLiteral(" Umb.") : QString()) : QString(); break;
        case 9: t = bj ? klammer(betrag(a->BrowserBuchwertAbgangBJ(*bj))) : QString(); break;
        default: break;
        }
    });
    // With the document archive an asset with a barcode shows the document symbol beside its code
    // and its first four texts in blue.
    lvData->onGetTextColor = [this](QObject*, TRecord* r, int col, int row, TColor& color, bool&) {
        auto* a = dynamic_cast<TAnlagegut*>(r);
        const bool mitBeleg = glbBelegArchivAktiv && a && !a->LExterneUID().trimmed().isEmpty();
        // The value is blue because TColor holds its bytes in the order blue, green, red.
        if (mitBeleg && col <= 3)
            color = TColor(0xFF0000);
        if (col == 1 && row >= 0 && row < lvData->topLevelItemCount()) {
            QTreeWidgetItem* it = lvData->topLevelItem(row);
            // True just when symbol and state disagree: a document without an icon, or an icon
            // without a document. Setting an icon makes the view update the item, so it is done
            // only on a change.
            if (mitBeleg == it->icon(1).isNull())
                it->setIcon(1, mitBeleg ? QWidget::style()->standardIcon(QStyle::SP_FileIcon) : QIcon());
        }
    };
    // The list's mouse events arrive at its viewport, so the filter for clicks on the document
    // symbol has to sit there.
    lvData->viewport()->installEventFilter(this);
    lvData->Loaded();
    dsDataSource->SetFilter(fiStandard);
    fiStandard->onFilter = [this](TObject*, TObject* instance, bool& accept) {
        auto* a = dynamic_cast<TAnlagegut*>(instance);
        if (!a)
            return;
        TBuchungsjahr* bj = FormBuchungsjahr();
        // A restriction that is not set lets every asset through. The quick filter comes last
        // because it may read additional investments from the database, which is spared for assets
        // already rejected.
        accept = (!fuerSachkonto || fuerSachkonto->fID == a->fSachkonto_ID)
              && (!fuerAnlagegut || fuerAnlagegut->fID == a->fHauptanlagegut_ID) && (!bj || a->HasAktBewBJ(*bj))
              && PasstZumSchnellfilter(*a);
    };

    // The quick filter above the list.
    auto* zeile = new QWidget(pnCommand);
    auto* hl = new QHBoxLayout(zeile);
    hl->setContentsMargins(0, 2, 6, 2);
    auto* lb = new QLabel(QStringLiteral("Schnell&filter:"), zeile);
    edQuickFilter = new QLineEdit(zeile);
    edQuickFilter->setObjectName(QStringLiteral("edQuickFilter"));
    lb->setBuddy(edQuickFilter);
    bnQuickFilter = new QPushButton(QStringLiteral("Filtern"), zeile);
    bnQuickFilter->setObjectName(QStringLiteral("bnQuickFilter"));
    bnQuickFilter->setAutoDefault(false);
    cbZusatzinv = new QCheckBox(QStringLiteral("Zusatzinv. berücksichtigen"), zeile);
    cbZusatzinv->setObjectName(QStringLiteral("cbZusatzinv"));
    cbZusatzinv->setChecked(true);
    hl->addWidget(lb);
    hl->addWidget(edQuickFilter, 1);
    hl->addWidget(bnQuickFilter);
    hl->addWidget(cbZusatzinv);
    if (auto* cl = qobject_cast<QVBoxLayout*>(pnCommand->layout()))
        cl->addWidget(zeile);
    connect(edQuickFilter, &QLineEdit::textChanged, this, [this] { schnellfilterFarbe(); });
    ConnectGuarded(edQuickFilter, &QLineEdit::editingFinished, [this] {
        if (edQuickFilter->text() != CurrQuickFilter)
            SchnellfilterAnwenden();
    });
    ConnectGuarded(bnQuickFilter, &QPushButton::clicked, [this] {
        // The caption set by schnellfilterFarbe decides what the click does: under "Alle" the text
        // is emptied first, and the empty text is then applied as the filter.
        if (bnQuickFilter->text() == QLatin1String("Alle"))
            edQuickFilter->clear();
        SchnellfilterAnwenden();
    });
    ConnectGuarded(cbZusatzinv, &QCheckBox::clicked, [this] {
        // The check box only widens the search of a quick filter, so without one the list would
        // not change.
        if (!CurrQuickFilter.isEmpty())
            RefreshDataFirst();
    });
    schnellfilterFarbe();

    // The fiscal year whose values the list shows.
    auto* jahrZeile = new QWidget(pnCommand);
    auto* jl = new QHBoxLayout(jahrZeile);
    jl->setContentsMargins(0, 2, 6, 2);
    auto* lbJahr = new QLabel(QStringLiteral("Buchungsjahr:"), jahrZeile);
    edBuchungsjahr = new TMkSpeedEdit(jahrZeile);
    edBuchungsjahr->setObjectName(QStringLiteral("edBuchungsjahr"));
    lbJahr->setBuddy(edBuchungsjahr);
    cbBJFixiert = new QCheckBox(QStringLiteral("fixiert"), jahrZeile);
    cbBJFixiert->setObjectName(QStringLiteral("cbBJFixiert"));
    // Never shown: it holds the ID of the picked year as text so that the profile can store it
    // like any other control.
    edBJID = new QLineEdit(jahrZeile);
    edBJID->setObjectName(QStringLiteral("edBJID"));
    edBJID->hide();
    jl->addWidget(lbJahr);
    jl->addWidget(edBuchungsjahr, 1);
    jl->addWidget(cbBJFixiert);
    if (auto* cl = qobject_cast<QVBoxLayout*>(pnCommand->layout()))
        cl->addWidget(jahrZeile);
    AfaFenster::TJahrFeld jahr;
    jahr.startBis = [this] { return FormBuchungsjahr() ? FormBuchungsjahr()->LBis_Datum() : TDateTime(NullDateTime); };
    jahr.gewaehlt = [this](std::unique_ptr<TBuchungsjahr> bj) {
        fGewaehlt = std::move(bj);
        AfaFenster::JahrZeigen(edBuchungsjahr, fGewaehlt.get());
        edBJID->setText(QString::number(fGewaehlt->fID));
        // The new year changes both which assets pass the filter and the amounts shown, so the
        // list is read again from its start.
        RefreshDataFirst();
    };
    jahr.gezeigt = [this] { return FormBuchungsjahr(); };
    AfaFenster::JahrFeldEinrichten(this, edBuchungsjahr, std::move(jahr));
    // A year fixed in the last session is shown again while it exists.
    fProfil = std::make_unique<TPropCollector>(QStringLiteral("AlagegutBrowser"), true);
    fProfil->Add(cbBJFixiert->objectName(), [this] { return cbBJFixiert->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); },
                 [this](const QString& v) { cbBJFixiert->setChecked(v == u'1'); });
    fProfil->Add(edBJID->objectName(), [this] { return edBJID->text(); }, [this](const QString& v) { edBJID->setText(v); });
    fProfil->Load();
    // Load has filled the check box and the ID edit by now. The ID is only a number from the last
    // session, so the year is read again; if that fails, the ID is cleared and the list uses the
    // current year.
    if (cbBJFixiert->isChecked()) {
        auto bj = std::make_unique<TBuchungsjahr>();
        bj->GetPB()->SetStatusFilter({4, 9});
        bj->SetKeyID(edBJID->text().toInt());
        bj->GetPB()->Curr();
        // Empty or non-numeric text gives 0 from toInt, so 0 counts as no year whatever the read
        // returned.
        if (edBJID->text().toInt() != 0 && bj->GetPB()->status() == 0)
            fGewaehlt = std::move(bj);
        else
            edBJID->clear();
    }

    acTotalabgang = new QAction(QStringLiteral("&Totalabgang..."), this);
    acTotalabgang->setObjectName(QStringLiteral("acTotalabgang"));
    acTotalabgang->setShortcut(QKeySequence(Qt::ALT | Qt::Key_T));
    acTotalabgang->setShortcutContext(Qt::WindowShortcut);
    acLinearUmstellen = new QAction(QStringLiteral("Alle linear n. Buchwert auf linear n. Anlagewert umstellen"), this);
    acLinearUmstellen->setObjectName(QStringLiteral("acLinearUmstellen"));
    pmCommand->insertSeparator(miAktualisieren);
    pmCommand->insertAction(miAktualisieren, acTotalabgang);
    pmCommand->insertAction(miAktualisieren, acLinearUmstellen);
    // The shortcut works only when the action also belongs to a widget of the window; its place in
    // the popup menu is not enough.
    addAction(acTotalabgang);
    ConnectGuarded(acTotalabgang, &QAction::triggered, [this] { Totalabgang(); });
    ConnectGuarded(acLinearUmstellen, &QAction::triggered, [this] { LinearUmstellen(); });
    resize(900, 420);
}

TfmAnlagegutB2::~TfmAnlagegutB2()
{
    // The position blocks of the list and the data source still point at the filter.
    dsDataSource->SetFilter(nullptr);
}

void TfmAnlagegutB2::SetFuerSachkonto(const TSachkonto* konto)
{
    // The new restriction shows with the next refresh, which the caller has to start; the same
    // holds for SetFuerAnlagegut.
    afaintern::kopiereIn(fuerSachkonto, konto);
}

void TfmAnlagegutB2::SetFuerAnlagegut(const TAnlagegut* anlagegut)
{
    afaintern::kopiereIn(fuerAnlagegut, anlagegut);
}

TFormClass TfmAnlagegutB2::GetDetailClass() { return TFormClass::Of<TfmAnlagegutBuchen>(); }

TFormBaseDetail* TfmAnlagegutB2::CreateDetail()
{
    // The asset's window is modal, also over the list as a child window.
    TFormBaseDetail* d = TFormBaseDetail::CreateForParent(GetDetailClass(), nullptr, this);
    d->SetPosInRect(GetDetailPosScreen(), screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768));
    return d;
}

void TfmAnlagegutB2::SetupDetailForm()
{
    // Hands the list's index and key over to the asset's window; a detail form of another class is
    // left as it is.
    if (auto* d = qobject_cast<TfmAnlagegutBuchen*>(detailForm())) {
        d->fKeyNo = GetKeyNo();
        d->fKeyBuffer = GetKeyBuffer();
    }
}

void TfmAnlagegutB2::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    // The base class decides first, and skip is only ever raised afterwards, so an index it left
    // out stays out.
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    // The additional investments and the unique-number index are not offered.
    if (keyNo == 2 || keyNo == 4)
        skip = true;
}

void TfmAnlagegutB2::FormShow()
{
    TFormCustomBrowse::FormShow();
    // The constructor restores a fixed year without displaying it, so the year edit is filled
    // here.
    AfaFenster::JahrZeigen(edBuchungsjahr, FormBuchungsjahr());
}

void TfmAnlagegutB2::FormClose(TCloseAction& action)
{
    TFormCustomBrowse::FormClose(action);
    // The profile is saved whatever close action the base class has settled on.
    Application().Guard(this, [this] { fProfil->Save(); });
}

bool TfmAnlagegutB2::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress && watched == lvData->viewport()) {
        const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
        QTreeWidgetItem* it = lvData->itemAt(p);
        // Only a press on the symbol counts: the row has an icon and the press lies within the
        // first 20 pixels of column 1. If that column starts at 70, x from 70 to 89 is a hit.
        // Measuring from columnViewportPosition keeps this right when the list is scrolled
        // sideways or columns are resized.
        if (it && !it->icon(1).isNull() && lvData->columnAt(p.x()) == 1 && p.x() - lvData->columnViewportPosition(1) < 20) {
            // The filter sees the press before the list does and then swallows it, so the row has
            // to be made current by hand; otherwise GetSelectedRec would still give the row
            // selected before.
            lvData->setCurrentItem(it);
            auto* a = dynamic_cast<TAnlagegut*>(lvData->GetSelectedRec());
            const QString barcode = a ? a->LExterneUID().trimmed() : QString();
            Application().Guard(this, [&barcode] {
                if (barcode.isEmpty())
                    return;
                if (!glbActionMgr() || !glbActionMgr()->FindActionByName(QStringLiteral("PPDokumentAnzeigen")))
                    VtlMessageDlg(AfaFenster::NichtVerfuegbar(QStringLiteral("Die Belegansicht")), mtInformation, mbOKOnly, 0);
                else
                    glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentAnzeigen"), {barcode});
            });
            return true;
        }
    }
    return TFormCustomBrowse::eventFilter(watched, e);
}

bool TfmAnlagegutB2::event(QEvent* e)
{
    // The list follows the user's current fiscal year unless its year is fixed. The main
    // window sets the new year after telling its windows: the list turns to it afterwards.
    if (e->type() == QEvent::Type(FMainFibuBJ::WM_BJGEWECHSELT)) {
        if (!cbBJFixiert->isChecked()) {
            // Dropping the picked year makes FormBuchungsjahr fall back to the user's current one.
            fGewaehlt.reset();
            edBJID->clear();
            // With the list as context object the delayed call is dropped if the list is destroyed
            // before it runs.
            QTimer::singleShot(0, this, [this] {
                Application().Guard(this, [this] {
                    AfaFenster::JahrZeigen(edBuchungsjahr, FormBuchungsjahr());
                    RefreshDataFirst();
                });
            });
        }
        return true;
    }
    return TFormCustomBrowse::event(e);
}

// Gives the picked year, else a copy of the user's current one, else null. The copy is kept and
// rebuilt only when the current year's ID changes. The record belongs to the form and is replaced
// when the year changes, so callers should ask again instead of keeping the pointer.
TBuchungsjahr* TfmAnlagegutB2::FormBuchungsjahr()
{
    if (fGewaehlt)
        return fGewaehlt.get();
    if (!AktBuchungsJahr)
        return nullptr;
    if (!fBuchungsjahr || fBuchungsjahr->fID != AktBuchungsJahr->fID) {
        fBuchungsjahr = std::make_unique<TBuchungsjahr>();
        fBuchungsjahr->Init();
        fBuchungsjahr->Assign(AktBuchungsJahr);
    }
    return fBuchungsjahr.get();
}

bool TfmAnlagegutB2::PasstZumSchnellfilter(TAnlagegut& a)
{
    if (CurrQuickFilter.isEmpty())
        return true;
    const QString f = CurrQuickFilter.toUpper();
    if (passt(a, f))
        return true;
    // The asset's own texts have been searched by now; with the box cleared no further record is
    // read.
    if (!cbZusatzinv->isChecked())
        return false;
    // The asset's additional investments through their own index, not a walk of the register.
    TAnlagegut z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyZusatzinvestitionen(a.fID, 0, false);
    // The index keeps the investments of one main asset together, so the loop can end at the first
    // record with another fHauptanlagegut_ID. Without that test it would run on into the
    // investments of other assets.
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fHauptanlagegut_ID == a.fID; z.GetPB()->Next())
        if (z.fZusatzinvestition && passt(z, f))
            return true;
    return false;
}

// Compares the typed text with the filter in force. If "bagger" is typed while no filter applies,
// the edit turns red and the button offers "Filtern"; once applied, both texts agree, the edit
// turns green and the button offers "Alle". With both empty the button is disabled.
void TfmAnlagegutB2::schnellfilterFarbe()
{
    QPalette p = edQuickFilter->palette();
    const QString t = edQuickFilter->text();
    if (t != CurrQuickFilter) {
        p.setColor(QPalette::Base, QColor(250, 100, 100));
        bnQuickFilter->setText(QStringLiteral("Filtern"));
        bnQuickFilter->setEnabled(true);
    } else if (!t.isEmpty()) {
        // money green
        p.setColor(QPalette::Base, QColor(0xC0, 0xDC, 0xC0));
        bnQuickFilter->setText(QStringLiteral("Alle"));
        bnQuickFilter->setEnabled(true);
    } else {
        // The colour comes from the form, because the edit's own palette may still hold red or
        // green from an earlier state.
        p.setColor(QPalette::Base, palette().color(QPalette::Base));
        bnQuickFilter->setText(QStringLiteral("Filtern"));
        bnQuickFilter->setEnabled(false);
    }
    edQuickFilter->setPalette(p);
}

void TfmAnlagegutB2::SchnellfilterAnwenden()
{
    // Has to come first, since both the colouring and the filter run by the refresh read
    // CurrQuickFilter.
    CurrQuickFilter = edQuickFilter->text();
    schnellfilterFarbe();
    RefreshDataFirst();
}

void TfmAnlagegutB2::New()
{
    // Applies only while the client has no assets. The settings then open even if a start date is
    // already set, so that it can be checked before the first asset is entered.
    if (!AfaFenster::AnlagenVorhanden()) {
        const bool gesetzt = MandantDivEinstellung && MandantDivEinstellung->LAFA_StartDatum() != NullDateTime;
        VtlMessageDlg(gesetzt ? QStringLiteral("Überprüfen Sie bitte das AfA-Berechnungsstartdatum,\r\nbevor Sie mit dem Eingeben von "
                                               "Anlagegütern beginnen!")
                              : QStringLiteral("Sie müssen das AfA-Berechnungsstartdatum eingeben!"),
                      mtInformation, mbOKOnly, 0);
        AfaEinstellungenBearbeiten();
        // The date decides and not the dialog's result: cancelling still lets the entry go on if a
        // start date was there before. Without one the exception keeps the base class from
        // starting a new record.
        if (!MandantDivEinstellung || MandantDivEinstellung->LAFA_StartDatum() == NullDateTime)
            throw ESilentRIViolation(QStringLiteral("Abbruch bei Afa-startatumeingabe!"));
    }
    TFormCustomBrowse::New();
}

void TfmAnlagegutB2::Delete()
{
    AfaFenster::TWarten warten(QStringLiteral("Anlagegut speichern..."));
    // The record is declared before the manager that works on it, so it is destroyed after it.
    std::unique_ptr<TRecord> rec = CreateSelectedRec();
    auto* a = dynamic_cast<TAnlagegut*>(rec.get());
    if (!a)
        return;
    TAfaManager m;
    m.SetAnlagegut(a);
    // Has to run before Delete. Its result is not used, so an objection can stop the deletion only
    // through an exception.
    m.CheckCanDelete();
    m.Delete();
}

// Takes one disposal from the dialog as a template and enters it for each marked asset, or for the
// current one when none is marked.
void TfmAnlagegutB2::Totalabgang()
{
    if (!ValidSelection())
        return;
    const bool marken = lvData->HasMarkers() && lvData->LMarkers()->GetCount() > 0;
    auto d = std::unique_ptr<TfmTeilwertabgangD2>(TFormBase::CreateForm<TfmTeilwertabgangD2>());
    d->FDoNotSave = true;
    // Proceeds belong to one asset: with several marked none are entered.
    d->FMitErloes = !marken || lvData->LMarkers()->GetCount() < 2;
    if (d->ShowData(dmNewAndGoBack) != mrOk)
        return;
    TTeilwertAbgang vorlage;
    vorlage.Init();
    vorlage.Assign(d->Record());
    const bool alle = d->cbAlleKateg->isChecked();
    std::vector<TKeyBuffer> schluessel;
    int8_t keyNo = GetKeyNo();
    if (marken) {
        TMarkersListView* m = lvData->LMarkers();
        // The marks' keys belong to the index they were set in, so the key number has to be taken
        // from the marks too, as the list's own may differ.
        keyNo = m->KeyNo();
        // The keys are copied before anything is written, so the run does not depend on the list
        // or its marks while the assets change.
        for (int i = 0; i < m->GetCount(); ++i)
            schluessel.push_back(m->GetItem(i)->LKeyBuffer());
    } else {
        schluessel.push_back(GetKeyBuffer());
    }
    {
        AfaFenster::TWarten warten(QStringLiteral("Abgänge werden erstellt..."));
        WaitInit(0, int32_t(schluessel.size()), QString());
        int schritt = 0;
        for (const TKeyBuffer& key : schluessel) {
            WaitInfo(++schritt, QString());
            TAnlagegut a;
            a.GetPB()->SetKeyNo(keyNo);
            a.GetPB()->keyBuffer() = key;
            a.GetPB()->Curr();
            // An asset that can no longer be read is passed over, as is one without the client's
            // category below. The progress step is already counted, so the display still reaches
            // its end.
            if (a.GetPB()->status() != 0)
                continue;
            TAfaManager m;
            m.SetAnlagegut(&a);
            TAfaAnlagegutKategMgr* k = m.GetAnlagegutKategMgrID(MandantDivEinstellung->LAFA_Kategorie_ID());
            if (!k)
                continue;
            TTeilwertAbgang r;
            r.Init();
            r.Assign(&vorlage);
            // Code and category replace those of the template, because the next free code has to
            // be found in each asset's own category.
            r.fCode = k->GetNextTeilwertabgangCode();
            r.fAFA_Kategorie_ID = k->AnlagegutKategorie()->fAFA_Kategorie_ID;
            auto t = std::make_unique<TAfaTeilwertabgangMgr>(k);
            t->SRecord(&r);
            t->DataMode = dmInsert;
            t->AfterLoadState();
            // t is empty after the move into the list, so the plain pointer is taken before it. It
            // stays valid because the list takes over the same object.
            TAfaTeilwertabgangMgr* tp = t.get();
            k->TeilwertabgangListe().push_back(std::move(t));
            // The entry has to be in its category's list by now, since WriteToDB writes what the
            // manager holds.
            UpdateSubData(m, *tp, alle, -1);
            m.WriteToDB(true);
        }
    }
    // Reached only after the whole run, so a cancelled dialog leaves the marks in place.
    if (marken)
        lvData->LMarkers()->Clear();
    RefreshData();
}

// Changes every asset of the client and not just those the list shows, since the loop reads the
// register without the list's filter.
void TfmAnlagegutB2::LinearUmstellen()
{
    if (VtlMessageDlg(QStringLiteral("Es werden alle Anlagegutbewegungen, welche nach dem Bilanzabschlussdatum liegen,\r\nvon \"Linear "
                                     "nach Buchwert (Restnutzungsdauer)\" auf \"Linear nach Anlagewert (Gesamtnutzungsdauer)\" "
                                     "umgestellt.\r\nErstellen sie vorher unbedingt eine Datensicherung!\r\nUmstellung jetzt starten?"),
                      mtConfirmation, MsgBtn(mbYes) | MsgBtn(mbNo), 0)
        != mrYes)
        return;
    {
        AfaFenster::TWarten warten(QStringLiteral("Bitte Warten..."));
        const TDateTime abschluss = MandantDivEinstellung ? MandantDivEinstellung->LAFA_AbschlussDatum() : TDateTime();
        TAnlagegut a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next()) {
            // The work is done on a copy, so that a keeps the record and position from which Next
            // goes on.
            TAnlagegut kopie;
            kopie.Init();
            kopie.Assign(&a);
            TAfaManager m;
            m.SetAnlagegut(&kopie);
            bool geaendert = false;
            for (int i = 0; i < m.AnlagegutKategCount(); ++i) {
                TAfaAnlagegutKategMgr* k = m.AnlagegutKateg(i);
                TAfaAnlagegutBewMgr* erste = nullptr;
                for (int j = 0; j < k->AnlagegutBewegungCount(); ++j) {
                    TAfaAnlagegutBewMgr* y = k->LAnlagegutBewegung(j);
                    TAnlagegutBeweg* b = y->AnlagegutBewegung();
                    // Only years that start after the closing date are changed; one starting on
                    // that very day is left alone, as are other depreciation methods and movements
                    // without RealBj or a fiscal year.
                    if (!y->RealBj || !y->Buchungsjahr() || y->Buchungsjahr()->LVon_Datum() <= abschluss
                        || b->LAbschreibungsart_Nr() != aaLinear)
                        continue;
                    b->SAbschreibungsart_Nr(aaLinearAnlage);
                    // Remembers the first changed year of the category. If the third to fifth of
                    // five years are changed, one recalculation from the third on follows the loop
                    // instead of three.
                    if (!erste)
                        erste = y;
                }
                if (erste) {
                    k->NeuberechnungAb(erste, false, false, false, false);
                    geaendert = true;
                }
            }
            // Assets in which no movement was changed are not written.
            if (geaendert)
                m.WriteToDB(true);
        }
    }
    RefreshDataFirst();
}

void AnlagegueterVerwalten(TFormBase* main)
{
    TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmAnlagegutB2>(), main);
}
