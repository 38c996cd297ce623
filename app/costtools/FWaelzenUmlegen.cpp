/*
 * Maintains the keys that pass cost on: from cost centre to cost centre when Umlegen is true, from
 * cost centre to cost object when it is false. The list walks the month index, reads the selected
 * record again before a command works on it, and opens the modal editor with an id or with 0 for a
 * new key. The editor's Laden fills fields and target table from the database, and the table stays
 * a working copy until Speichern checks the input and writes key and targets in one transaction.
 * KeyID ties Laden to Speichern, fAntirekurs mutes the check of target cells while code fills
 * them, and fVorlage adapts the form to a template's key copy. A key whose month is locked is
 * opened for viewing only.
 */
#include "app/costtools/FWaelzenUmlegen.h"
#include "app/costtools/KoreBeleg.h"
#include "app/costtools/KoreDetailLeiste.h"
#include "app/costtools/KoreStrukturFeld.h"
#include "app/costtools/UmlageLauf.h"
#include "app/costtools/FUWKopieren.h"
#include "app/costtools/FWaelzenUmlegenVorlage.h"
#include "app/costtools/KoreBetrag.h"
#include "app/costtools/KoreFelder.h"

#include "app/kore/KoreBuchung.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/services/QxrLib.h"
#include "app/shell/FMainShared.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/FKostenstelle.h"
#include "app/structureeditors/FEAGliederungEditD.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlWaelzen.h"

#include "base/controls/FCustBrowse.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/FensterAktion.h"
#include "base/forms/UiServices.h"
#include "base/values/SysFormat.h"
#include "base/values/Validators.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtGui/QShortcut>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <tuple>
#include <utility>

namespace {

// The position of a letter is the number of the input kind, in both directions: art() turns a
// letter into its index, and Laden shows the letter at the stored number. Moving a letter would
// give stored keys another meaning. The titles in spaltenTitel follow the same order, so "F" at
// index 2 belongs to the title "Faktor" at index 2.
const char* const artKurz = "BPFSUMV";

using CostTools::feld;
using CostTools::idPerCode;
using CostTools::koartTyp;
using CostTools::koartTypText;
// The unit of quantity with that short name (0 for an empty text); an unknown one is refused.
int32_t einheitPerKurzbezeichnung(const QString& text)
{
    return CostTools::idPerFeld<TBaseMengeneinheit>(
        text, QStringLiteral("Einheit"), [](TBaseMengeneinheit& e, const QString& k) { e.SetKeyKurzbezeichnung(k); },
        [](TBaseMengeneinheit& e) { return e.LKurzbezeichnung(); });
}

// Id 0 and an id whose record cannot be read both give an empty text, so the editor shows an empty
// unit field instead of failing.
QString einheitText(int32_t id)
{
    TBaseMengeneinheit e;
    return id != 0 && Kore::LiesID(e, id) ? e.LKurzbezeichnung().trimmed() : QString();
}

// Only the first letter counts, in upper or lower case: " menge" becomes "MENGE", and "M" stands
// at index 5. An empty text and an unknown letter such as "X" both answer beProzent, so callers
// can use the result as an index into the seven kinds without a further check.
TBetrageingabeart art(const QString& t)
{
    const QString s = t.trimmed().toUpper();
    const int i = s.isEmpty() ? -1 : int(QByteArray(artKurz).indexOf(s.at(0).toLatin1()));
    return i < 0 ? beProzent : TBetrageingabeart(i);
}

// A new key's month: that of the kind's last key at or before the current fiscal year's last
// month when it ends in the year or later, else today's.
std::pair<int, int> neuerMonat(bool umlegen)
{
    // The pair holds the month first and the year second; Laden unpacks it in that order.
    const QDate heute = QDate::currentDate();
    if (!AktBuchungsJahr)
        return {heute.month(), heute.year()};
    const QDate von = AktBuchungsJahr->LVon_Datum().ToDate(), bis = AktBuchungsJahr->LBis_Datum().ToDate();
    // The highest values in the parts behind the month place the search after the last key of the
    // fiscal year's final month, whatever its hierarchy, group or cost centre. The read then goes
    // backwards from there.
    TBaseWaelzenUmlegenVon w;
    w.GetPB()->SetStatusFilter({4, 9});
    w.SetKeyMonat(false, umlegen, int16_t(bis.year()), int16_t(bis.month()), INT32_MAX, QStringLiteral("\xFF"), INT32_MAX, INT32_MAX, INT32_MAX);
    w.GetPB()->Get(11);
    // The index neighbour may be a template or a key of the other kind, so both are tested again.
    // The first of the month plus one month minus one day is the month's last day: 2/2024 gives
    // 29.02.2024. With a fiscal year starting on 01.07.2024 a key of 6/2024 ends on 30.06.2024 and
    // is passed over, while one of 7/2024 is taken.
    if (w.GetPB()->status() == 0 && !w.fIstVorlage && bool(w.fUmlegen) == umlegen && w.fJahr > 0 && w.fMonat >= 1 && w.fMonat <= 12
        && QDate(w.fJahr, w.fMonat, 1).addMonths(1).addDays(-1) >= von)
        return {w.fMonat, w.fJahr};
    return {heute.month(), heute.year()};
}

// F4 in the cell editor of a target's profit centre, cost centre or cost object, or cost type
// ends the edit with its text and then opens the records' list: a modal list would end it anyway.
// Tab, Shift+Tab, Up and Down end the edit with its text and hand the move to the form.
class ZielDelegate : public QStyledItemDelegate {
public:
    // suche gets row and column of the cell, weiter gets row, column and the key pressed. Both are
    // called after the edit has been ended, so they may open a list or another cell editor.
    ZielDelegate(QObject* owner, std::function<void(int, int)> suche, std::function<void(int, int, int)> weiter)
        : QStyledItemDelegate(owner), fSuche(std::move(suche)), fWeiter(std::move(weiter))
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        // The event filter only receives the editor widget, not its model index. Row and column
        // are therefore stored on the widget as properties, where eventFilter finds them again.
        QWidget* e = QStyledItemDelegate::createEditor(parent, o, i);
        if (e) {
            e->setProperty("zeile", i.row());
            e->setProperty("spalte", i.column());
            if (Bearbeitet)
                Bearbeitet(true);
        }
        return e;
    }
    void destroyEditor(QWidget* e, const QModelIndex& i) const override
    {
        // Counterpart of the message in createEditor. The two must come in pairs, because the form
        // locks the step to other keys on true and releases it on false.
        QStyledItemDelegate::destroyEditor(e, i);
        if (Bearbeitet)
            Bearbeitet(false);
    }
    // Told when a cell editor opens and when it is gone.
    std::function<void(bool)> Bearbeitet;

protected:
    bool eventFilter(QObject* o, QEvent* ev) override
    {
        auto* e = qobject_cast<QWidget*>(o);
        // Columns 0 to 2 hold codes that have a list to choose from. In column 3, the value, F4 is
        // left to the base class.
        if (e && ev->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(ev)->key() == Qt::Key_F4
            && e->property("spalte").toInt() <= 2) {
            // Row and column are copied before the editor is closed, because the view gives up the
            // widget then and the timer's function runs later still.
            const int zeile = e->property("zeile").toInt(), spalte = e->property("spalte").toInt();
            // commitData has to come before closeEditor: it makes the view take the text into the
            // cell, and closing alone would drop what was typed.
            emit commitData(e);
            emit closeEditor(e, QAbstractItemDelegate::NoHint);
            // The list opens once the key has been handled, outside the editor's events.
            QTimer::singleShot(0, this, [this, zeile, spalte] { fSuche(zeile, spalte); });
            return true;
        }
        if (e && ev->type() == QEvent::KeyPress) {
            const int taste = static_cast<QKeyEvent*>(ev)->key();
            if (taste == Qt::Key_Tab || taste == Qt::Key_Backtab || taste == Qt::Key_Up || taste == Qt::Key_Down) {
                // The same end of the edit as for F4, but the move follows at once. NoHint keeps
                // the view from choosing a next cell by itself, since fWeiter decides about
                // wrapping, the first row and appending a target.
                const int zeile = e->property("zeile").toInt(), spalte = e->property("spalte").toInt();
                emit commitData(e);
                emit closeEditor(e, QAbstractItemDelegate::NoHint);
                fWeiter(zeile, spalte, taste);
                return true;
            }
        }
        // The remaining keys, Enter and Escape among them, keep the standard handling of the
        // delegate.
        return QStyledItemDelegate::eventFilter(o, ev);
    }

private:
    // Called with row and column of the cell that F4 was pressed in.
    std::function<void(int, int)> fSuche;
    // Called with row, column and the Qt key code of the move.
    std::function<void(int, int, int)> fWeiter;
};

bool gesperrt(const TBaseWaelzenUmlegenVon& w)
{
    // Month and year are tested first, so EncodeDate only gets a date that exists. A record
    // without a valid month, such as 0/0, counts as not locked.
    return w.fJahr > 0 && w.fMonat >= 1 && w.fMonat <= 12 && Umlage::MonatGesperrt(TDateTime::EncodeDate(w.fJahr, w.fMonat, 1));
}

} // namespace

// ================================================================ editor

TfmWaelzenUmlegenD::TfmWaelzenUmlegenD(bool umlegen, QWidget* owner) : TFormBase(owner), Umlegen(umlegen)
{
    // One form class serves both kinds, and Umlegen decides the differences. Target column 1 holds
    // cost centres or cost objects, and the cost centre structure stKst is created only for
    // charging off. Code that uses stKst therefore tests it first.
    setObjectName(umlegen ? QStringLiteral("fmUmlegenD") : QStringLiteral("fmWaelzenD"));
    SetCaption(umlegen ? QStringLiteral("Umlegen") : QStringLiteral("Wälzen"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    edMonat = feld(this, f, "edMonat", QStringLiteral("Monat:"), 2);
    edJahr = feld(this, f, "edJahr", QStringLiteral("Jahr:"), 4);
    edBezeichnung = feld(this, f, "edBezeichnung", QStringLiteral("Bezeichnung:"), 40);
    edVonProfit = CostTools::codeFeld<TBaseProfitcenter>(this, f, "edVonProfit", QStringLiteral("Profitcenter:"), 32, &TFormClass::Of<TfmProfitcenterB>);
    edVonKst = CostTools::codeFeld<TBaseKostenstelle>(this, f, "edVonKst", QStringLiteral("Kostenstelle:"), 32, &TFormClass::Of<TfmKostenstelleB>);
    if (!umlegen)
        stKst = new CostTools::TStrukturFeld(this, f, "edGliederungKst", "edSubGliederungKst", QStringLiteral("SuKst-Gld.:"), gtSuKst,
                                             &TFormClass::Of<TfmEASummenKostenstellenB>);
    edVonKoart = CostTools::codeFeld<TBaseKostenart>(this, f, "edVonKoart", QStringLiteral("Kostenart:"), 32, &TFormClass::Of<TfmKostenartB>);
    stKoart = new CostTools::TStrukturFeld(this, f, "edGliederungKoart", "edSubGliederungKoart", QStringLiteral("Koart-Gld:"), gtKoart);
    stKoart->DatenzeilenZeigen = false;
    stKoart->BasisKastenAnlegen(f, "cbKoartBasisgliederung");
    // A single record or a structure, never both.
    for (const auto& paar : {std::pair {edVonKst, stKst}, std::pair {edVonKoart, stKoart}}) {
        QLineEdit* einzel = paar.first;
        CostTools::TStrukturFeld* struktur = paar.second;
        if (!struktur)
            continue;
        // The two connections work in opposite directions: a change in the single field sets the
        // structure to 0/0, and a chosen structure clears the single field. Speichern follows the
        // same rule and reads the structure only where no single code was entered.
        CostTools::BeiAenderung(this, einzel, [struktur] {
            struktur->Setzen(0, 0);
        });
        connect(struktur, &CostTools::TStrukturFeld::GliederungGeaendert, einzel, [einzel] { einzel->clear(); });
    }
    edArt = feld(this, f, "edArt", QStringLiteral("Eingabeart:"), 1);
    edKoartTyp = feld(this, f, "edKoartTyp", QStringLiteral("Koart Typ:"), 1);
    edBuchenKoartTyp = feld(this, f, "edBuchenKoartTyp", QStringLiteral("Buchen als:"), 1);
    edSammelKoart = CostTools::codeFeld<TBaseKostenart>(this, f, "edSammelKoart", QStringLiteral("Sammeln:"), 32, &TFormClass::Of<TfmKostenartB>);
    edGruppe = feld(this, f, "edGruppe", QStringLiteral("Gruppe:"), 15);
    edVorlage = new TMkSpeedEdit(this);
    edVorlage->setObjectName(QStringLiteral("edVorlage"));
    // Eleven characters hold any int32_t as text, down to -2147483648.
    edVorlage->setMaxLength(11);
    edVorlage->setToolTip(QStringLiteral("Code der Vorlage (Eingabeart V)"));
    f->addRow(QStringLiteral("&Vorlage:"), edVorlage);
    // The look-up is the template list of this kind; a typed code is checked on saving.
    edVorlage->OnExit = TNotifyEvent(edVorlage, edVorlage, [](QObject*) {});
    // The list starts at the code already typed; text that is no number is passed as 0. A negative
    // answer leaves the field untouched, so only 0 or more counts as a choice.
    edVorlage->onSelect = TNotifyEvent(edVorlage, edVorlage, [this](QObject*) {
        Application().Guard(this, [this] {
            const int32_t code = TfmWaelzenUmlegenVorlageB::Waehlen(Umlegen, edVorlage->text().trimmed().toInt());
            if (code >= 0)
                edVorlage->setText(QString::number(code));
        });
    });
    edMengeneinheit = CostTools::codeFeldAnlegen(
        this, f, "edMengeneinheit", QStringLiteral("Einheit:"), 10, TBaseMengeneinheit::StaticClass(),
        [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseMengeneinheit::MakeKeyKurzbezeichnung(k, key, t); },
        [](TRecord* r) { return static_cast<TBaseMengeneinheit*>(r)->LKurzbezeichnung().trimmed(); }, &TFormClass::Of<TfmMengeneinheitB>);
    edKoartFuerAufteilung = CostTools::codeFeld<TBaseKostenart>(this, f, "edKoartFuerAufteilung", QStringLiteral("Kostenart für Aufteilung:"), 32,
                                                                &TFormClass::Of<TfmKostenartB>);
    stAuftKoart = new CostTools::TStrukturFeld(this, f, "edGliederungAuftKoart", "edSubGliederungAuftKoart", QStringLiteral("Koart-Gld:"), gtKoart);
    stAuftKoart->DatenzeilenZeigen = false;
    stAuftKoart->BasisKastenAnlegen(f, "cbAuftKoartBasisgliederung");
    // The same either-or as for the source fields, here for the cost type that the split is
    // measured by.
    CostTools::BeiAenderung(this, edKoartFuerAufteilung, [this] { stAuftKoart->Setzen(0, 0); });
    connect(stAuftKoart, &CostTools::TStrukturFeld::GliederungGeaendert, edKoartFuerAufteilung, [this] { edKoartFuerAufteilung->clear(); });
    cbAufteilungJahreswert = new QCheckBox(QStringLiteral("Berechnung der Aufteilung nach Jahreswert"), this);
    cbAufteilungJahreswert->setObjectName(QStringLiteral("cbAufteilungJahreswert"));
    f->addRow(QString(), cbAufteilungJahreswert);
    fLayout = f;
    connect(edArt, &QLineEdit::editingFinished, this, [this] { aufteilungZeigen(); });
    cbAktiv = new QCheckBox(QStringLiteral("Aktiv"), this);
    cbAktiv->setObjectName(QStringLiteral("cbAktiv"));
    f->addRow(QString(), cbAktiv);
    edBuchungstext = new QPlainTextEdit(this);
    edBuchungstext->setObjectName(QStringLiteral("edBuchungstext"));
    edBuchungstext->setTabChangesFocus(true);
    edBuchungstext->setMaximumHeight(60);
    f->addRow(QStringLiteral("Buchungstext:"), edBuchungstext);
    // The filter text is looked up when the function is called, not while the form is built.
    // Without a settings record it is empty.
    Beleg = std::make_unique<CostTools::TBelegFeld>(this, f, [] {
        return MandantDivEinstellung2 ? MandantDivEinstellung2->LbaFilterKoreWaelzenBeleg().trimmed() : QString();
    });
    // The column order is a fixed agreement: 0 profit centre, 1 cost centre or cost object, 2 cost
    // type, 3 value. Laden, Speichern, zielWeiter, the delegate's F4 limit and the index into
    // fZielSuche all count on it.
    lvNach = new QTableWidget(0, 4, this);
    lvNach->setObjectName(QStringLiteral("lvNach"));
    lvNach->setHorizontalHeaderLabels({QStringLiteral("Profitcenter"), umlegen ? QStringLiteral("Kst") : QStringLiteral("Ktr"),
                                       QStringLiteral("Koart"), QStringLiteral("Betrag/Prozent/faktor")});
    lvNach->horizontalHeader()->setStretchLastSection(true);
    auto* delegate = new ZielDelegate(
        lvNach, [this](int zeile, int spalte) { Application().Guard(this, [&] { zielNachschlagen(zeile, spalte); }); },
        [this](int zeile, int spalte, int taste) { Application().Guard(this, [&] { zielWeiter(zeile, spalte, taste); }); });
    lvNach->setItemDelegate(delegate);
    // These fields are not for typing. They lend their look-up to the table cells:
    // zielNachschlagen loads the cell's text into the field of the same column, opens its list and
    // copies the result back.
    fZielSuche = {CostTools::codeEditFuer<TBaseProfitcenter>(this, "edZielProfit", 32, &TFormClass::Of<TfmProfitcenterB>),
                  umlegen ? CostTools::codeEditFuer<TBaseKostenstelle>(this, "edZielKst", 32, &TFormClass::Of<TfmKostenstelleB>)
                          : CostTools::codeEditFuer<TBaseKostentraeger>(this, "edZielKtr", 32, &TFormClass::Of<TfmKostentraegerB>),
                  CostTools::codeEditFuer<TBaseKostenart>(this, "edZielKoart", 32, &TFormClass::Of<TfmKostenartB>)};
    for (TMkSpeedEdit* e : fZielSuche) {
        // Without a focus policy and hidden, the helpers stay out of the Tab order of the form.
        e->setFocusPolicy(Qt::NoFocus);
        e->hide();
    }
    // A target's cost centre lies below the key's in the hierarchy: the list offers only those.
    if (umlegen)
        fZielSuche[1]->onInitBrowser = [this](QObject*, TFormBaseBrowse* b) {
            auto* rb = dynamic_cast<TFormCustomBrowse*>(b);
            if (!rb || !rb->fiStandard)
                return;
            // Read each time a list is set up, so the source typed at that moment counts, even
            // when it is not saved yet. The filter below then works with this one value instead of
            // looking up the source for each row.
            const int32_t ebene = quellHierarchie();
            // An earlier filter is kept and asked first; this one can only hide more rows. With a
            // source at level 20, cost centres at 10 and 20 disappear and one at 30 stays. Level 0
            // means no place in the hierarchy and stays too.
            rb->fiStandard->onFilter = [ebene, vorher = rb->fiStandard->onFilter](TObject* sender, TObject* instance, bool& zeigen) {
                if (vorher)
                    vorher(sender, instance, zeigen);
                auto* k = dynamic_cast<TBaseKostenstelle*>(instance);
                zeigen = zeigen && k && !(k->fHierarchie_Code != 0 && k->fHierarchie_Code <= ebene);
            };
        };
    v->addWidget(lvNach, 1);
    auto* unten = new QHBoxLayout;
    v->addLayout(unten);
    edSumme = new QLabel(this);
    edSumme->setObjectName(QStringLiteral("edSumme"));
    lbBelegdatumssperre = new QLabel(QStringLiteral("Belegdatumssperre"), this);
    lbBelegdatumssperre->setStyleSheet(QStringLiteral("color: red;"));
    lbBelegdatumssperre->hide();
    nbNeuZiel = new QPushButton(QStringLiteral("&Neu"), this);
    nbNeuZiel->setObjectName(QStringLiteral("nbNeuZiel"));
    nbOk = new QPushButton(QStringLiteral("OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    lbSumme = new QLabel(QStringLiteral("Summe:"), this);
    unten->addWidget(lbSumme);
    unten->addWidget(edSumme);
    unten->addWidget(lbBelegdatumssperre);
    unten->addStretch();
    unten->addWidget(nbNeuZiel);
    unten->addWidget(nbOk);
    unten->addWidget(nbCancel);
    // The bar calls Laden again with other ids and saves through Speichern, so both have to work
    // repeatedly on the same open form, not just once per window.
    Leiste = new CostTools::TDetailLeiste(
        this, unten, nbOk, TWaelzenUmlegenVon::StaticClass(), [this](int32_t id) { Laden(id); }, [this] { Speichern(); });
    // No step to another key while a target cell is being edited.
    delegate->Bearbeitet = [this](bool an) { Leiste->Sperren(an); };
    edArt->setToolTip(QStringLiteral("B Betrag, P Prozent, F Faktor, S Saldo, U Budget, M Menge, V Vorlage"));
    connect(nbNeuZiel, &QPushButton::clicked, this, [this] { ZielNeu(); });
    // The sum follows cell changes made by code as well, because fAntirekurs holds back only
    // zielGeaendert. Removing a row emits no itemChanged, so the places that remove rows call
    // summeZeigen themselves.
    connect(lvNach, &QTableWidget::itemChanged, this, [this] { summeZeigen(); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    connect(nbCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // F12 goes through the button instead of calling nbOkClick: a click on a disabled button does
    // nothing, so the key has no effect while a locked key is only being viewed.
    auto* speichern = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(speichern, &QShortcut::activated, this, [this] { nbOk->click(); });
    // The target list's pop-up menu; removing and changing act on the list itself, not on an
    // open cell editor.
    pmNach = new QMenu(this);
    pmNach->setObjectName(QStringLiteral("pmNach"));
    connect(FensterAktion(this, lvNach, pmNach, "miNeuNach", QStringLiteral("&Neu"), QKeySequence(Qt::Key_Insert), Qt::WidgetWithChildrenShortcut),
            &QAction::triggered, this, [this] { ZielNeu(); });
    connect(FensterAktion(this, lvNach, pmNach, "miEntfernenNach", QStringLiteral("&Entfernen"), QKeySequence(Qt::Key_Delete), Qt::WidgetShortcut),
            &QAction::triggered, this, [this] { ZielEntfernen(); });
    connect(FensterAktion(this, lvNach, pmNach, "miAendernNach", QStringLiteral("&Ändern"), QKeySequence(Qt::Key_Return), Qt::WidgetShortcut),
            &QAction::triggered, this, [this] { ZielAendern(1); });
    // Ctrl+0 to Ctrl+3 edit the columns 0 to 3 of the current target. The key codes of the digits
    // follow one another, so adding c to Key_0 gives the right key.
    for (int c = 0; c < 4; ++c)
        connect(FensterAktion(this, lvNach, pmNach, QStringLiteral("miFeld%1").arg(c).toLatin1().constData(), QStringLiteral("Feld &%1").arg(c),
                              QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + c)), Qt::WidgetShortcut),
                &QAction::triggered, this, [this, c] { ZielAendern(c); });
    lvNach->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvNach, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { pmNach->popup(lvNach->viewport()->mapToGlobal(p)); });
    // setText does not emit textEdited, so raising the text to upper case does not call the
    // handler again. The comparison also spares text that is already in upper case, where setText
    // would send the cursor to the end.
    for (TMkEdit* e : {edArt, edKoartTyp, edBuchenKoartTyp, edGruppe})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper())
                e->setText(t.toUpper());
        });
    // The rules of the kind, the source and the collective cost type apply when their field is
    // left with another text.
    auto regel = [this](QLineEdit* e, void (TfmWaelzenUmlegenD::*f)(const QString&)) {
        // Each rule gets the text the field held before, to put it back after a refusal or to
        // recognise targets that still carry it. The call is guarded because artGeaendert throws,
        // and Qt does not support exceptions leaving a slot.
        CostTools::BeiAenderungVon(this, e, [this, f](const QString& vorher) { Application().Guard(this, [&] { (this->*f)(vorher); }); });
    };
    regel(edArt, &TfmWaelzenUmlegenD::artGeaendert);
    // Charging off goes to cost objects, for which this form knows no hierarchy, so the comparison
    // of levels applies to allocations only.
    if (umlegen)
        regel(edVonKst, &TfmWaelzenUmlegenD::quelleKstGeaendert);
    regel(edVonKoart, &TfmWaelzenUmlegenD::quelleKoartGeaendert);
    regel(edSammelKoart, &TfmWaelzenUmlegenD::sammelGeaendert);
    // Connected apart from the sum, as this check can reject the cell, show a message and open a
    // list.
    connect(lvNach, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) { Application().Guard(this, [&] { zielGeaendert(i); }); });
}

// Beleg is held by a unique_ptr, whose destructor needs the complete type; that type is known
// here.
TfmWaelzenUmlegenD::~TfmWaelzenUmlegenD() = default;

void TfmWaelzenUmlegenD::Laden(int32_t id, int monat, int jahr)
{
    // Fills the form from the key, or prepares a new one when id is 0 or the record cannot be
    // read. monat and jahr only matter for a new key; month 0 asks neuerMonat for a proposal. The
    // form may still show another key, so rows, structures and split fields are emptied before
    // anything is read.
    KeyID = id;
    // A counter rather than a flag, so muted sections may lie inside one another. Each increment
    // needs its decrement, and there is no return between here and the end of the filling;
    // otherwise target cells would stay unchecked.
    ++fAntirekurs;
    lvNach->setRowCount(0);
    if (stKst)
        stKst->Setzen(0, 0);
    stKoart->Setzen(0, 0);
    stAuftKoart->Setzen(0, 0);
    edKoartFuerAufteilung->clear();
    edMengeneinheit->clear();
    cbAufteilungJahreswert->setChecked(false);
    TWaelzenUmlegenVon w;
    if (id != 0 && Kore::LiesID(w, id)) {
        edMonat->setText(QString::number(w.fMonat));
        edJahr->setText(QString::number(w.fJahr));
        edBezeichnung->setText(w.LBezeichnung().trimmed());
        edVonProfit->setText(CodeZuID<TBaseProfitcenter>(w.fProfitcenter_ID));
        edVonKst->setText(CodeZuID<TBaseKostenstelle>(w.fKostenstelle_ID));
        edVonKoart->setText(CodeZuID<TBaseKostenart>(w.fKostenart_ID));
        if (stKst)
            stKst->Setzen(w.fExtEAGld_Kst_ID, w.fExtSubEAGld_Kst_ID);
        stKoart->Setzen(w.fExtEAGld_Koart_ID, w.fExtSubEAGldKoart_ID);
        edKoartFuerAufteilung->setText(CodeZuID<TBaseKostenart>(w.fAufteilungKoart_ID));
        stAuftKoart->Setzen(w.fExtEAGld_AKoart_ID, w.fExtSubEAGldAKoart_ID);
        cbAufteilungJahreswert->setChecked(w.fAufteilungJahreswert);
        edMengeneinheit->setText(einheitText(w.fMengeneinheit_ID));
        // Needs a stored number from 0 to 6, the positions that artKurz has.
        edArt->setText(QString(QChar(artKurz[int(w.LBetrageingabeart_Nr())])));
        edKoartTyp->setText(koartTypText(w.LKoartTyp_Nr()));
        edBuchenKoartTyp->setText(koartTypText(w.LBuchenMitKoartTyp_Nr()));
        edSammelKoart->setText(CodeZuID<TBaseKostenart>(w.fSammelKostenart_ID));
        edGruppe->setText(w.LGruppe().trimmed());
        // The key stores the template's id, while the field shows its code. If the template cannot
        // be read the field stays empty, and Speichern then refuses kind V until a valid code is
        // entered.
        TBaseWaelzenUmlegenVorl vorl;
        edVorlage->setText(w.fVorlage_ID != 0 && Kore::LiesID(vorl, w.fVorlage_ID) ? QString::number(vorl.fCode) : QString());
        cbAktiv->setChecked(w.fAktiv);
        edBuchungstext->setPlainText(w.LKore_Buchungstext());
        Beleg->Setzen(w.LExterneUID());
        const TBetrageingabeart a = w.LBetrageingabeart_Nr();
        TWaelzenUmlegenNach n;
        n.GetPB()->SetStatusFilter({4, 9});
        // The pair of key id and 0 stands before the key's first target. The index continues with
        // the targets of other keys, so the loop ends at the first record with another fVon_ID.
        n.SetKeyVonIDID(id, 0);
        for (n.GetPB()->Get(9); n.GetPB()->status() == 0 && n.fVon_ID == id; n.GetPB()->Next()) {
            const int r = lvNach->rowCount();
            lvNach->insertRow(r);
            // Only the field that belongs to the kind is shown, the mirror image of the writing in
            // Speichern: the amount for B, the percentage for P, the factor for the others. The
            // kind comes from the record just read.
            const Currency wert = a == beBetrag ? n.LBetrag() : a == beProzent ? Currency(n.fProzent) : Currency(n.fFaktor);
            const QStringList texte {CodeZuID<TBaseProfitcenter>(n.fProfitcenter_ID),
                                     Umlegen ? CodeZuID<TBaseKostenstelle>(n.fKostenstelle_ID) : CodeZuID<TBaseKostentraeger>(n.fKostentraeger_ID),
                                     CodeZuID<TBaseKostenart>(n.fKostenart_ID), SatzText(wert, 4)};
            for (int c = 0; c < 4; ++c)
                lvNach->setItem(r, c, new QTableWidgetItem(texte[c]));
        }
        fVorlage = w.fIstVorlage;
        Leiste->Zeigen(&w, id);
    } else {
        // An id that could not be read is treated like a new key. With KeyID at 0, Speichern
        // inserts instead of updating.
        KeyID = 0;
        Leiste->Zeigen(nullptr, 0);
        if (monat == 0)
            std::tie(monat, jahr) = neuerMonat(Umlegen);
        edMonat->setText(QString::number(monat));
        edJahr->setText(QString::number(jahr));
        // The proposal P needs neither cost type nor profit centre, unlike B, so a new key does
        // not start with a kind that would be refused.
        edArt->setText(QStringLiteral("P"));
        edKoartTyp->setText(QStringLiteral("B"));
        edBuchenKoartTyp->setText(QStringLiteral("B"));
        edGruppe->setText(QStringLiteral("A"));
        cbAktiv->setChecked(true);
    }
    --fAntirekurs;
    // A template's key copy has no month of its own and takes source, cost type and group from
    // the template; its text is an information text.
    fLayout->setRowVisible(edMonat, !fVorlage);
    fLayout->setRowVisible(edJahr, !fVorlage);
    if (auto* l = qobject_cast<QLabel*>(fLayout->labelForField(edBuchungstext)))
        l->setText(fVorlage ? QStringLiteral("Info Text:") : QStringLiteral("Buchungstext:"));
    // Disabled fields keep their text. Speichern reads them as usual and so writes the copy's
    // values back unchanged.
    for (QWidget* w : std::initializer_list<QWidget*> {edVonProfit, edVonKst, edVonKoart, edKoartTyp, edBuchenKoartTyp, edGruppe, edSammelKoart})
        w->setEnabled(!fVorlage);
    cbAktiv->setVisible(!fVorlage);
    // The label may also appear for a new key whose proposed month is locked. That form stays open
    // for input so that another month can be entered, and Speichern tests the month that stands in
    // the field then.
    const int m = edMonat->text().toInt(), j = edJahr->text().toInt();
    lbBelegdatumssperre->setVisible(!fVorlage && m >= 1 && m <= 12 && j > 0 && Umlage::MonatGesperrt(TDateTime::EncodeDate(j, m, 1)));
    spaltenTitel();
    summeZeigen();
    aufteilungZeigen();
    edMonat->setFocus();
    // Each key stepped to is only looked at when its own month is locked.
    NurAnsehen(KeyID != 0 && gesperrt(w));
}

void TfmWaelzenUmlegenD::spaltenTitel()
{
    // One title per kind in the order of artKurz: index 1 gives "Prozent", and S, U and M at 3 to
    // 5 share "Faktor" because their values are weights. The table owns the header item and
    // deletes the one it replaces.
    const TBetrageingabeart a = art(edArt->text());
    static const char* const texte[] = {"Betrag", "Prozent", "Faktor", "Faktor", "Faktor", "Faktor", "Vorlage"};
    lvNach->setHorizontalHeaderItem(3, new QTableWidgetItem(QString::fromLatin1(texte[int(a)])));
}

int32_t TfmWaelzenUmlegenD::quellHierarchie() const
{
    // The level of the cost centre typed as source, looked up anew on each call so that it follows
    // the field and not the saved key. An empty or unknown code answers 0, and then no positive
    // level counts as standing at or above the source.
    const QString code = edVonKst->text().trimmed();
    TBaseKostenstelle k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyCode(code);
    k.GetPB()->Curr();
    return !code.isEmpty() && k.GetPB()->status() == 0 ? k.fHierarchie_Code : 0;
}

// A fixed amount needs one cost type, a single cost kind and a profit centre.
void TfmWaelzenUmlegenD::betragOhneEinzelkostenart()
{
    // Changes the kind to P without a message, because here another field has taken away what B
    // needs, not the kind field itself. Cost type and cost kind are looked at here; the profit
    // centre is tested in artGeaendert and Speichern.
    if (art(edArt->text()) == beBetrag && (edVonKoart->text().trimmed().isEmpty() || koartTyp(edKoartTyp->text()) == ka2Beides)) {
        edArt->setText(QStringLiteral("P"));
        spaltenTitel();
    }
}

void TfmWaelzenUmlegenD::artGeaendert(const QString& vorher)
{
    // Works on the trimmed upper-case text and takes an empty field as P, the same fallback that
    // art() uses.
    QString a = edArt->text().trimmed().toUpper();
    if (a.isEmpty())
        a = QStringLiteral("P");
    const QString bisher = vorher.trimmed().toUpper();
    // Puts the former kind back and throws, so nothing after a call of it is reached. B itself is
    // not restored, since its conditions may no longer hold: going from S to B without a cost type
    // returns to S, while an empty former text gives P. Title and visible fields are set before
    // the throw, so the form matches the restored kind.
    auto zurueck = [&](const QString& text) {
        edArt->setText(bisher.isEmpty() || bisher == a || bisher == u"B" ? QStringLiteral("P") : bisher);
        spaltenTitel();
        aufteilungZeigen();
        throw EValidationViolation(text);
    };
    if (a == u"B" && (edVonKoart->text().trimmed().isEmpty() || koartTyp(edKoartTyp->text()) == ka2Beides || edVonProfit->text().trimmed().isEmpty()))
        zurueck(QStringLiteral("Eingabeart \"B\" braucht Kostenart, Koart Typ F oder V und Profitcenter!"));
    if (a == u"V" && fVorlage)
        zurueck(QStringLiteral("Eingabeart \"V\" ist für Vorlagen nicht möglich!"));
    edArt->setText(a);
    // The dynamic kinds weigh every target: a target without a factor counts once.
    const TBetrageingabeart neu = art(a);
    // Only cells that read as zero are set to 1; a factor such as 2.5 stays. This is muted because
    // the values come from the form itself.
    if (neu == beSaldo || neu == beBudget || neu == beMenge) {
        ++fAntirekurs;
        for (int r = 0; r < lvNach->rowCount(); ++r)
            if (auto* i = lvNach->item(r, 3); i && Kore::EingabeLesen(i->text()) == Currency())
                i->setText(SatzText(Currency(1), 4));
        --fAntirekurs;
    }
    // The visible fields and the column title depend on the kind alone, the sum on the cells that
    // may just have been filled.
    spaltenTitel();
    summeZeigen();
    aufteilungZeigen();
}

void TfmWaelzenUmlegenD::quelleKstGeaendert(const QString& vorher)
{
    // An allocation goes down the hierarchy: a target whose cost centre stands at or above the
    // source's level no longer fits.
    const int32_t ebene = quellHierarchie();
    // The rows are collected before anything is removed, so the user is asked once for the lot and
    // a refusal leaves the table as it was.
    std::vector<int> unpassend;
    for (int r = 0; r < lvNach->rowCount(); ++r) {
        const QString code = lvNach->item(r, 1) ? lvNach->item(r, 1)->text().trimmed() : QString();
        TBaseKostenstelle k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyCode(code);
        k.GetPB()->Curr();
        // A level of 0 is no level and fits. With a source at level 20, targets at 10 and 20 are
        // collected, and those at 30 and 0 are not.
        if (!code.isEmpty() && k.GetPB()->status() == 0 && k.fHierarchie_Code != 0 && k.fHierarchie_Code <= ebene)
            unpassend.push_back(r);
    }
    if (!unpassend.empty()) {
        // Anything but Yes puts the former cost centre back, so source and targets still match.
        if (UiServices().MessageDlg(QStringLiteral("Ziel-Datensätzte sind nich Kompatibel! Sollen sie geändert werden?"), mtError, mbYesNo, 0) != mrYes) {
            edVonKst->setText(vorher);
            return;
        }
        // Removed from the bottom up, because a removed row moves the ones below it. With rows 1
        // and 3 collected, removing 1 first would shift row 3 to index 2, and removeRow(3) would
        // hit what had been row 4.
        for (auto r = unpassend.rbegin(); r != unpassend.rend(); ++r)
            lvNach->removeRow(*r);
        summeZeigen();
    }
    betragOhneEinzelkostenart();
}

void TfmWaelzenUmlegenD::quelleKoartGeaendert(const QString& vorher)
{
    // Another cost type than before is booked with both cost kinds until one is chosen.
    if (edVonKoart->text().trimmed().compare(vorher.trimmed(), Qt::CaseInsensitive) != 0 && !edVonKoart->text().trimmed().isEmpty())
        edKoartTyp->setText(QStringLiteral("B"));
    // Called after the cost kind has been set, so a fixed amount falls back to P when the cost
    // type changes, as both cost kinds together do not go with B.
    betragOhneEinzelkostenart();
}

void TfmWaelzenUmlegenD::sammelGeaendert(const QString& vorher)
{
    // Passes the new collective cost type on to targets that have none or still carry the former
    // one. With 4000 replaced by 5000, an empty cell and one with 4000 become 5000, while 4100 was
    // chosen for its own target and stays. Emptying the field changes no target.
    const QString neu = edSammelKoart->text().trimmed();
    if (neu.isEmpty())
        return;
    ++fAntirekurs;
    for (int r = 0; r < lvNach->rowCount(); ++r) {
        QTableWidgetItem* i = lvNach->item(r, 2);
        if (!i)
            lvNach->setItem(r, 2, i = new QTableWidgetItem);
        const QString code = i->text().trimmed();
        if (code.isEmpty() || (!vorher.trimmed().isEmpty() && code.compare(vorher.trimmed(), Qt::CaseInsensitive) == 0))
            i->setText(neu);
    }
    --fAntirekurs;
}

void TfmWaelzenUmlegenD::zielGeaendert(QTableWidgetItem* item)
{
    // Values set while fAntirekurs is above 0 come from the form and are not questioned. Otherwise
    // loading a key could bring up messages and empty cells the user never touched.
    if (fAntirekurs > 0 || !item)
        return;
    // Only the cost centre column of an allocation is checked. An empty cell passes, as Speichern
    // skips rows without a cost centre.
    if (Umlegen && item->column() == 1 && !item->text().trimmed().isEmpty()) {
        const QString code = item->text().trimmed();
        TBaseKostenstelle k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyCode(code);
        k.GetPB()->Curr();
        // The record counts only if it carries the typed code. A code without such a record is not
        // judged here; it is resolved when the key is saved.
        if (k.GetPB()->status() == 0 && k.LCode().trimmed().compare(code, Qt::CaseInsensitive) == 0 && k.fHierarchie_Code != 0
            && k.fHierarchie_Code <= quellHierarchie()) {
            // The cell is emptied before the message appears, so the rejected code is already gone
            // while the message is open. Muting avoids a second pass for this change.
            ++fAntirekurs;
            item->setText(QString());
            --fAntirekurs;
            // The list of the cost centres below the key's opens again once the message is read;
            // opened from within the message's own loop it would stand above it.
            QxrLib::FehlerMeldung(QStringLiteral("Kostenstelle \"") + code
                                  + QStringLiteral("\" liegt in der Hierarchie nicht unter der Kostenstelle des Schlüssels!"));
            // Only the row number is kept for later, and it is compared with the row count again
            // because rows may have gone by then. With this as context, the call is dropped if the
            // form has been destroyed.
            QTimer::singleShot(0, this, [this, zeile = item->row()] {
                if (zeile < lvNach->rowCount())
                    Application().Guard(this, [&] { zielNachschlagen(zeile, 1); });
            });
        }
    }
}

void TfmWaelzenUmlegenD::zielNachschlagen(int zeile, int spalte)
{
    // Opens the list for one cell through the hidden field of the same column. Column 3 has no
    // such field and ends here, as does a cell without an item.
    QTableWidgetItem* item = lvNach->item(zeile, spalte);
    TMkSpeedEdit* e = spalte >= 0 && spalte < int(fZielSuche.size()) ? fZielSuche[size_t(spalte)] : nullptr;
    if (!item || !e)
        return;
    // The list opens below the cell.
    const QRect zelle = lvNach->visualItemRect(item);
    // The cell's rectangle is measured in the table's viewport, while the hidden field is a child
    // of the form. Without mapTo the list would open at the wrong place.
    e->setGeometry(QRect(lvNach->viewport()->mapTo(this, zelle.topLeft()), zelle.size()));
    const QString vorher = item->text().trimmed();
    e->setText(vorher);
    // The field's text is compared after Select returns, so the list has to be closed by then.
    e->Select();
    lvNach->setCurrentItem(item);
    lvNach->setFocus();
    // Written only when the text differs. A list left without a choice therefore triggers no
    // itemChanged and no new check of the hierarchy.
    if (e->text().trimmed() != vorher)
        item->setText(e->text().trimmed());
}

// The split fields belong to the dynamic kinds only.
void TfmWaelzenUmlegenD::aufteilungZeigen()
{
    // Shows what the current kind uses. Hiding does not empty a field: Speichern still reads the
    // split fields and the unit, whatever kind is set.
    const TBetrageingabeart a = art(edArt->text());
    const bool dynamisch = a == beSaldo || a == beBudget || a == beMenge;
    fLayout->setRowVisible(edKoartFuerAufteilung, dynamisch);
    stAuftKoart->SetSichtbar(dynamisch);
    fLayout->setRowVisible(cbAufteilungJahreswert, dynamisch);
    fLayout->setRowVisible(edMengeneinheit, a == beMenge);
    // A key of kind V takes its targets from its template.
    const bool vorlage = a == beVorlage;
    fLayout->setRowVisible(edVorlage, vorlage);
    // Disabling the table also keeps Enter in the kind field from jumping into it, because
    // FormShortCut tests for that.
    lvNach->setEnabled(!vorlage);
    edSumme->setVisible(!vorlage);
    if (lbSumme)
        lbSumme->setVisible(!vorlage);
}

void TfmWaelzenUmlegenD::summeZeigen()
{
    // Adds the values of the listed rows, also of rows without a cost centre, which Speichern
    // leaves out. The sum is information for the user: 60 and 30 per cent show 90, and saving does
    // not demand 100.
    Currency s;
    for (int r = 0; r < lvNach->rowCount(); ++r)
        if (auto* i = lvNach->item(r, 3))
            s += Kore::EingabeLesen(i->text());
    edSumme->setText(SatzText(s, 4));
}

void TfmWaelzenUmlegenD::zielWeiter(int zeile, int spalte, int taste)
{
    // Target cell of the move, worked out before any limit is tested. Tab in row 0, column 3 gives
    // row 1, column 1, skipping the profit centre; Shift+Tab in row 1, column 0 gives row 0,
    // column 3.
    int r = zeile, c = spalte;
    switch (taste) {
    case Qt::Key_Tab:
        // After the amount the next target's cost centre (cost object).
        if (c < 3)
            ++c;
        else
            ++r, c = 1;
        break;
    case Qt::Key_Backtab:
        if (c > 0)
            --c;
        else
            --r, c = 3;
        break;
    case Qt::Key_Up:
        --r;
        break;
    default:
        ++r;
        break;
    }
    // The cell editor has just been closed. The focus goes to the table first, so it stays there
    // when the move ends without a new edit.
    lvNach->setFocus();
    // Above the first row there is nothing to move to, so the edit simply ends.
    if (r < 0)
        return;
    // Moving past the last row, by Down or by Tab from the last value, appends a target. While the
    // key is only viewed the button is disabled and no row is added.
    if (r >= lvNach->rowCount()) {
        if (!nbNeuZiel->isEnabled())
            return;
        r = zielAnhaengen();
    }
    lvNach->setCurrentCell(r, c);
    lvNach->editItem(lvNach->item(r, c));
}

int TfmWaelzenUmlegenD::zielAnhaengen()
{
    // The new row gets the index that was the row count before: with rows 0 to 2 it is 3, and that
    // is the return value.
    const int r = lvNach->rowCount();
    ++fAntirekurs;
    lvNach->insertRow(r);
    const TBetrageingabeart a = art(edArt->text());
    // A new target starts with the collective cost type and, for S, U and M, with weight 1, in
    // line with artGeaendert. For the other kinds the value stays empty and must be entered.
    for (int c = 0; c < 4; ++c)
        lvNach->setItem(r, c, new QTableWidgetItem(c == 2 ? edSammelKoart->text().trimmed()
                                                   : c == 3 && (a == beSaldo || a == beBudget || a == beMenge) ? QStringLiteral("1")
                                                                                                              : QString()));
    --fAntirekurs;
    return r;
}

void TfmWaelzenUmlegenD::ZielNeu()
{
    // The enabled state of this button is the sign that targets may be changed. NurAnsehen
    // switches it off, and removing, changing and moving on ask it too, because the pop-up menu
    // and its keys stay active in a form that is only viewed.
    if (!nbNeuZiel->isEnabled())
        return;
    const int r = zielAnhaengen();
    lvNach->setFocus();
    lvNach->setCurrentCell(r, 0);
    lvNach->editItem(lvNach->item(r, 0));
}

void TfmWaelzenUmlegenD::ZielEntfernen()
{
    const int r = lvNach->currentRow();
    if (!nbNeuZiel->isEnabled() || r < 0)
        return;
    // The targets are written with the key: the row goes from the list.
    lvNach->removeRow(r);
    summeZeigen();
}

void TfmWaelzenUmlegenD::ZielAendern(int spalte)
{
    if (!nbNeuZiel->isEnabled() || lvNach->rowCount() == 0)
        return;
    // Without a current row currentRow is -1, which becomes row 0; the table is known not to be
    // empty here.
    const int r = std::max(lvNach->currentRow(), 0);
    // editItem does nothing without an item, so a cell that has none gets an empty one first.
    if (!lvNach->item(r, spalte))
        lvNach->setItem(r, spalte, new QTableWidgetItem);
    lvNach->setFocus();
    lvNach->setCurrentCell(r, spalte);
    lvNach->editItem(lvNach->item(r, spalte));
}

int32_t TfmWaelzenUmlegenD::Speichern()
{
    // A template's key copy belongs to no month and no cost centre: the template's entry dates it.
    TBaseWaelzenUmlegenVon bisher;
    // Whether this is a template's copy is read from the stored record. The rest up to the
    // transaction resolves codes to ids and checks the input, so a refusal leaves the database as
    // it was. The return value is the id of the saved key.
    const bool vorlage = KeyID != 0 && Kore::LiesID(bisher, KeyID) && bisher.fIstVorlage;
    const int monat = edMonat->text().toInt(), jahr = edJahr->text().toInt();
    if (!vorlage) {
        if (monat < 1 || monat > 12 || jahr < 1900)
            throw EValidationViolation(QStringLiteral("Datum muss in einem Buchungsjahr liegen!"));
        // The month's last day stands for the whole month, both in the search for the fiscal year
        // and in the test of the lock.
        const TDateTime ende = Umlage::MonatsLetzter(TDateTime::EncodeDate(jahr, monat, 1));
        if (!TBuchungsjahr::CreateByDate(ende))
            throw EValidationViolation(QStringLiteral("Datum muss in einem Buchungsjahr liegen!"));
        // Tests the month now in the field, not the one loaded, so a key cannot be moved into a
        // locked month either.
        if (Umlage::MonatGesperrt(ende))
            throw EValidationViolation(QStringLiteral("Datensatz kann aufgrund der Belegdatumssperre nicht gespeichert werden!"));
    }
    const int32_t kst = idPerCode<TBaseKostenstelle>(edVonKst->text(), QStringLiteral("Kostenstelle"));
    // A single code wins over the structure: the structure's id is taken only when kst is 0. The
    // cost type and the split cost type below follow the same pattern, so no pair is stored with
    // both filled.
    const int32_t gldKst = stKst && kst == 0 ? stKst->RootID() : 0;
    if (kst == 0 && gldKst == 0 && !vorlage)
        throw EValidationViolation(QStringLiteral("Kostenstelle darf nicht leer sein!"));
    const int32_t profit = idPerCode<TBaseProfitcenter>(edVonProfit->text(), QStringLiteral("Profitcenter"));
    const int32_t koart = idPerCode<TBaseKostenart>(edVonKoart->text(), QStringLiteral("Kostenart"));
    const int32_t gldKoart = koart == 0 ? stKoart->RootID() : 0;
    const int32_t auftKoart = idPerCode<TBaseKostenart>(edKoartFuerAufteilung->text(), QStringLiteral("Kostenart"));
    const int32_t gldAuftKoart = auftKoart == 0 ? stAuftKoart->RootID() : 0;
    const int32_t sammel = idPerCode<TBaseKostenart>(edSammelKoart->text(), QStringLiteral("Kostenart"));
    const int32_t einheit = einheitPerKurzbezeichnung(edMengeneinheit->text());
    const TBetrageingabeart a = art(edArt->text());
    const TKoarttyp2 typ = koartTyp(edKoartTyp->text());
    // Kind V takes its distribution from the template of this kind with the code typed.
    int32_t vorlageID = 0;
    if (a == beVorlage) {
        bool ok = false;
        // ok tells an empty or mistyped code apart from a real 0, since toInt answers 0 for both.
        const int32_t code = edVorlage->text().trimmed().toInt(&ok);
        TBaseWaelzenUmlegenVorl v;
        v.GetPB()->SetStatusFilter({4, 9});
        v.SetKeyCode(Umlegen, code, 0);
        v.GetPB()->Get(9);
        // The search stops at the first template at or after the wanted position, so the find has
        // to be compared. If code 7 does not exist but 9 does, the record read is 9, and it is
        // refused here.
        if (!ok || v.GetPB()->status() != 0 || bool(v.fUmlegen) != Umlegen || v.fCode != code)
            throw EValidationViolation(QStringLiteral("Vorlage \"") + edVorlage->text().trimmed() + QStringLiteral("\" nicht gefunden!"));
        vorlageID = v.fID;
    }
    // Fixed amounts need one cost type, one cost kind and a profit centre to post.
    if (a == beBetrag && (koart == 0 || typ == ka2Beides || profit == 0))
        throw EValidationViolation(QStringLiteral("Eingabeart \"B\" braucht Kostenart, Koart Typ F oder V und Profitcenter!"));
    // A target row with its codes resolved. stelle is the id of a cost centre for an allocation
    // and of a cost object for a charge-off.
    struct Ziel {
        int32_t profit, stelle, koart;
        Currency wert;
    };
    std::vector<Ziel> ziele;
    Currency faktoren;
    for (int r = 0; r < lvNach->rowCount(); ++r) {
        // A cell without an item reads as an empty text.
        auto text = [&](int c) { return lvNach->item(r, c) ? lvNach->item(r, c)->text() : QString(); };
        // A row without cost centre (cost object) is no target.
        if (text(1).trimmed().isEmpty())
            continue;
        Ziel z {idPerCode<TBaseProfitcenter>(text(0), QStringLiteral("Profitcenter")),
                Umlegen ? idPerCode<TBaseKostenstelle>(text(1), QStringLiteral("Kostenstelle"))
                        : idPerCode<TBaseKostentraeger>(text(1), QStringLiteral("Kostenträger")),
                idPerCode<TBaseKostenart>(text(2), QStringLiteral("Kostenart")), Kore::EingabeLesen(text(3))};
        // Only fixed amounts may be negative; shares and weights may not, whichever kind they
        // belong to.
        if (z.wert < Currency() && a != beBetrag)
            throw EValidationViolation(QStringLiteral("Negative Anteile sind nicht erlaubt!"));
        faktoren += z.wert;
        ziele.push_back(z);
    }
    // Factors are shares of their total, so a total of zero leaves nothing to divide by. Factors 0
    // and 3 pass, 0 and 0 are refused.
    if (a == beFaktor && faktoren == Currency())
        throw EValidationViolation(QStringLiteral("Summe aller Faktoren darf nicht Null sein!"));
    Beleg->Pruefen();
    Kore::InTransaktion([&] {
        TWaelzenUmlegenVon w;
        // A key that has disappeared since it was loaded is inserted as a new one, since there is
        // no record left to update.
        const bool neu = KeyID == 0 || !Kore::LiesID(w, KeyID);
        if (neu) {
            w.Init();
            w.fUmlegen = Umlegen;
            w.fIstVorlage = false;
        }
        // Has to be worked out before the fields below overwrite the old values. Only a new key or
        // one that changes month, cost centre or group gets another sort number; any other edit
        // keeps its place in the list.
        const bool verschoben = neu || w.fMonat != monat || w.fJahr != jahr || w.fKostenstelle_ID != kst
            || w.LGruppe().trimmed() != edGruppe->text().trimmed();
        w.fMonat = int16_t(monat);
        w.fJahr = int16_t(jahr);
        w.SBezeichnung(edBezeichnung->text().trimmed());
        w.fProfitcenter_ID = profit;
        // The cost centre is handed over as a record, not as a bare id, and before the search for
        // the sort number, which uses the key's hierarchy level.
        TBaseKostenstelle ks;
        if (kst != 0 && Kore::LiesID(ks, kst))
            w.SKostenstelle(&ks);
        else
            w.SKostenstelle(nullptr);
        w.fKostenart_ID = koart;
        w.fExtEAGld_Kst_ID = gldKst;
        // A structure line only has meaning together with its structure, so it is stored as 0 when
        // the root is 0.
        w.fExtSubEAGld_Kst_ID = gldKst != 0 ? stKst->SubID() : 0;
        w.fExtEAGld_Koart_ID = gldKoart;
        w.fExtSubEAGldKoart_ID = gldKoart != 0 ? stKoart->SubID() : 0;
        w.fAufteilungKoart_ID = auftKoart;
        w.fExtEAGld_AKoart_ID = gldAuftKoart;
        w.fExtSubEAGldAKoart_ID = gldAuftKoart != 0 ? stAuftKoart->SubID() : 0;
        w.fAufteilungJahreswert = cbAufteilungJahreswert->isChecked();
        w.fSammelKostenart_ID = sammel;
        w.fMengeneinheit_ID = einheit;
        w.SBetrageingabeart_Nr(a);
        w.fVorlage_ID = vorlageID;
        w.SKoartTyp_Nr(typ);
        w.SBuchenMitKoartTyp_Nr(koartTyp(edBuchenKoartTyp->text()));
        // An empty group is stored as "A", the same value a new key is offered.
        w.SGruppe(edGruppe->text().trimmed().isEmpty() ? QStringLiteral("A") : edGruppe->text().trimmed());
        w.fAktiv = cbAktiv->isChecked();
        w.SKore_Buchungstext(edBuchungstext->toPlainText());
        w.SExterneUID(Beleg->Text());
        Leiste->MerkmaleUebernehmen(w);
        if (verschoben) {
            // After the last key of the same month, hierarchy, group and cost centre.
            int sortierung = 0;
            TBaseWaelzenUmlegenVon l;
            l.GetPB()->SetStatusFilter({4, 9});
            // Starts before the first key of the same place in the index, and the loop ends as
            // soon as one part of that place differs. Group and level are taken from the record
            // after they were set, so both sides are compared in the stored form.
            l.SetKeyMonat(false, Umlegen, int16_t(jahr), int16_t(monat), w.fHierarchie_Code, w.LGruppe(), kst, 0, 0);
            for (l.GetPB()->Get(9); l.GetPB()->status() == 0 && !l.fIstVorlage && bool(l.fUmlegen) == Umlegen && l.fJahr == jahr
                 && l.fMonat == monat && l.fHierarchie_Code == w.fHierarchie_Code && l.LGruppe() == w.LGruppe() && l.fKostenstelle_ID == kst;
                 l.GetPB()->Next())
                if (l.fID != w.fID)
                    sortierung = std::max(sortierung, int(l.fSortierung));
            // With other keys numbered 1, 2 and 5 the result is 6; in an empty group it is 1. The
            // key itself was left out of the maximum, or it would count its own old number.
            w.fSortierung = sortierung + 1;
        }
        if (neu)
            w.GetPB()->Insert();
        else
            w.GetPB()->Update();
        Kore::Geschrieben(w, QStringLiteral("Umlegen/Wälzen"));
        // The id is taken over after the insert, since the targets written below refer to it
        // through fVon_ID.
        KeyID = w.fID;
        // The targets are replaced with the key, so a cancelled edit leaves them as they were.
        std::vector<int32_t> alt;
        TBaseWaelzenUmlegenNach n;
        n.GetPB()->SetStatusFilter({4, 9});
        n.SetKeyVonIDID(KeyID, 0);
        // The ids are gathered first and removed in a second loop, so the walk over the index does
        // not run on records that vanish under it.
        for (n.GetPB()->Get(9); n.GetPB()->status() == 0 && n.fVon_ID == KeyID; n.GetPB()->Next())
            alt.push_back(n.fID);
        for (int32_t id : alt) {
            TWaelzenUmlegenNach r;
            Kore::LiesID(r, id);
            r.GetPB()->Remove();
            Kore::Geschrieben(r, QStringLiteral("Umlegen/Wälzen Nach"));
        }
        // A key of kind V has no targets of its own. The old ones are already removed at this
        // point, and the return leaves only the transaction's function, not Speichern.
        if (a == beVorlage)
            return;
        for (const Ziel& z : ziele) {
            TWaelzenUmlegenNach r;
            r.Init();
            r.fVon_ID = KeyID;
            r.fProfitcenter_ID = z.profit;
            (Umlegen ? r.fKostenstelle_ID : r.fKostentraeger_ID) = z.stelle;
            r.fKostenart_ID = z.koart;
            // One value field is filled according to the kind, the same choice that Laden reads
            // back; the others keep what Init gave them. An amount is stored together with its
            // alternative amount.
            if (a == beBetrag) {
                r.SBetrag(z.wert);
                r.SBetrag_Alternativ(KoreBetrag::Alternativ(z.wert));
            } else if (a == beProzent)
                r.fProzent = z.wert;
            else
                r.fFaktor = z.wert;
            r.GetPB()->Insert();
            Kore::Geschrieben(r, QStringLiteral("Umlegen/Wälzen Nach"));
        }
    });
    return KeyID;
}

void TfmWaelzenUmlegenD::NurAnsehen(bool an)
{
    // Opened first, so only what the form itself had open is closed again.
    if (fAnsehen) {
        // The pointers turn null when a widget has been destroyed, and such an entry is skipped.
        // Text fields get their read-only mark taken off, the rest is enabled again, each the
        // reverse of how it was closed.
        for (const QPointer<QWidget>& w : fAnsehenZu) {
            if (auto* e = qobject_cast<QLineEdit*>(w.data()))
                e->setReadOnly(false);
            else if (auto* t = qobject_cast<QPlainTextEdit*>(w.data()))
                t->setReadOnly(false);
            else if (w)
                w->setEnabled(true);
        }
        fAnsehenZu.clear();
        // The list's edit triggers were saved when viewing began. They are put back only on the
        // way out of viewing, when that value exists.
        lvNach->setEditTriggers(QAbstractItemView::EditTriggers(fNachTrigger));
    }
    fAnsehen = an;
    Leiste->SetAnsehen(an);
    if (!an)
        return;
    // Read-only instead of disabled, so the text can still be selected and copied. Fields that are
    // read-only already are not noted, so they stay closed when viewing ends.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (!e->isReadOnly()) {
            e->setReadOnly(true);
            fAnsehenZu.emplace_back(e);
        }
    if (!edBuchungstext->isReadOnly()) {
        edBuchungstext->setReadOnly(true);
        fAnsehenZu.emplace_back(edBuchungstext);
    }
    // Closes a widget only if it is enabled and notes it. What was disabled for another reason is
    // not opened by mistake later.
    auto aus = [this](QWidget* w) {
        if (w->isEnabled()) {
            w->setEnabled(false);
            fAnsehenZu.emplace_back(w);
        }
    };
    for (QCheckBox* c : findChildren<QCheckBox*>())
        aus(c);
    aus(nbNeuZiel);
    aus(nbOk);
    // Saved before it is overwritten. The table stays enabled without triggers, so it can still be
    // scrolled and selected from.
    fNachTrigger = int(lvNach->editTriggers());
    lvNach->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // OK has just been disabled, so the focus moves to the button that is left for closing the
    // form.
    nbCancel->setFocus();
}

bool TfmWaelzenUmlegenD::FormShortCut(QKeyEvent* key)
{
    // Enter in the kind field leads on into the targets. The Enter key of the number pad carries
    // KeypadModifier, which is therefore ignored. The conditions exclude a viewed key and kind V,
    // whose table is disabled.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && focusWidget() == edArt && nbNeuZiel->isEnabled() && !lvNach->isHidden() && lvNach->isEnabled()) {
        // Leaving the field applies the kind's rules first.
        lvNach->setFocus();
        // Comes after the focus change, so the kind is already applied when a first row is
        // created: with S just typed, the row starts with weight 1.
        if (lvNach->rowCount() == 0)
            ZielNeu();
        else if (lvNach->currentRow() < 0)
            lvNach->setCurrentCell(0, 0);
        return true;
    }
    // The key that types "ä" stands for "&Ändern" in the target list.
    if (focusWidget() == lvNach && (key->text() == QStringLiteral("ä") || key->text() == QStringLiteral("Ä"))
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        ZielAendern(1);
        return true;
    }
    return TFormBase::FormShortCut(key);
}

void TfmWaelzenUmlegenD::nbOkClick()
{
    if (!nbOk->isEnabled())
        return;
    // F12 and Enter leave the focus in the field being edited. Moving it to the button ends the
    // edit, so an open cell is taken over and the field's rule applies before the values are read.
    nbOk->setFocus();
    // A refused key throws here. The modal result is then not set and the form stays open with its
    // input.
    Speichern();
    SetModalResult(mrOk);
}

// ================================================================ list

namespace {

QPointer<TfmWaelzenUmlegenB>& offeneListe(bool umlegen)
{
    // One slot per kind, so both lists can be open side by side. The QPointer turns null by itself
    // when the closed window is destroyed, and the reference lets Zeigen store a new one.
    static QPointer<TfmWaelzenUmlegenB> u, w;
    return umlegen ? u : w;
}

QString kurzText(TDDEnum* e) { return e ? e->GetShort().trimmed() : QString(); }

// Where a key has no single cost type: the name of its cost-type structure line, else of the
// structure.
QString kostenartText(TWaelzenUmlegenVon& w)
{
    if (w.fKostenart_ID != 0)
        return CodeZuID<TBaseKostenart>(w.fKostenart_ID);
    TBaseEAGliederung g;
    // The structure line is tried before the structure because it is the more precise of the two.
    // An id of 0 or one that cannot be read moves on to the next.
    for (int32_t id : {w.fExtSubEAGldKoart_ID, w.fExtEAGld_Koart_ID})
        if (id != 0 && Kore::LiesID(g, id))
            return g.LBezeichnung().trimmed();
    return QString();
}

// The keys of one group lie side by side on the month index.
bool gleicheGruppe(const TBaseWaelzenUmlegenVon& a, const TBaseWaelzenUmlegenVon& b)
{
    // Compares exactly the parts that stand before the sort number in SetKeyMonat. Two keys that
    // agree here are told apart only by sort number and id, which is what moving and copying rely
    // on.
    return !a.fIstVorlage && !b.fIstVorlage && a.fUmlegen == b.fUmlegen && a.fJahr == b.fJahr && a.fMonat == b.fMonat
        && a.fHierarchie_Code == b.fHierarchie_Code && a.LGruppe() == b.LGruppe() && a.fKostenstelle_ID == b.fKostenstelle_ID;
}

void aufSchluessel(TBaseWaelzenUmlegenVon& w, const TBaseWaelzenUmlegenVon& s)
{
    // Only sets the position, with the complete key of s down to its id. The caller's Get then
    // decides whether the record before or after it is read.
    w.GetPB()->SetStatusFilter({4, 9});
    w.SetKeyMonat(false, s.fUmlegen, s.fJahr, s.fMonat, s.fHierarchie_Code, s.LGruppe(), s.fKostenstelle_ID, s.fSortierung, s.fID);
}

} // namespace

TfmWaelzenUmlegenB::TfmWaelzenUmlegenB(bool umlegen, QWidget* owner) : TFormBase(owner), Umlegen(umlegen)
{
    // The kind is fixed for the life of the window: it chooses the part of the index that is read
    // and is passed on to each editor opened from here.
    setObjectName(umlegen ? QStringLiteral("fmUmlegenB") : QStringLiteral("fmWaelzenB"));
    SetCaption(umlegen ? QStringLiteral("Umlegen") : QStringLiteral("Wälzen"));
    auto* v = new QVBoxLayout(this);
    cbAlleAnzeigen = new QCheckBox(QStringLiteral("Alle anzeigen"), this);
    cbAlleAnzeigen->setObjectName(QStringLiteral("cbAlleAnzeigen"));
    auto* oben = new QHBoxLayout;
    v->addLayout(oben);
    oben->addWidget(cbAlleAnzeigen);
    oben->addStretch();
    lvData = new QTableWidget(0, 7, this);
    lvData->setObjectName(QStringLiteral("lvData"));
    lvData->setHorizontalHeaderLabels({QStringLiteral("Monat"), QStringLiteral("Bezeichnung"), QStringLiteral("Hierarchie"), QStringLiteral("Kostenstelle"),
                                       QStringLiteral("Kostenart"), QStringLiteral("Typ"), QStringLiteral("BetragArt")});
    lvData->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvData->setSelectionMode(QAbstractItemView::SingleSelection);
    lvData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvData->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(lvData, 1);
    // The speed search starts at the year.
    edFind = CostTools::suchFeld(this, lvData, [this](int r) { return lvData->item(r, 0)->data(Qt::UserRole + 1).toLongLong(); });
    edFind->setToolTip(QStringLiteral("Jahr"));
    oben->addWidget(edFind);
    auto* h = new QHBoxLayout;
    v->addLayout(h);
    nbNeu = new QPushButton(QStringLiteral("&Neu"), this);
    nbAendern = new QPushButton(QStringLiteral("Ä&ndern"), this);
    nbVorbild = new QPushButton(QStringLiteral("&Kopieren..."), this);
    nbVorbild->setObjectName(QStringLiteral("nbVorbild"));
    nbLoeschen = new QPushButton(QStringLiteral("&Löschen"), this);
    for (QPushButton* b : {nbNeu, nbAendern, nbVorbild, nbLoeschen})
        h->addWidget(b);
    h->addStretch();
    ConnectGuarded(nbNeu, &QPushButton::clicked, [this] { New(); });
    ConnectGuarded(nbAendern, &QPushButton::clicked, [this] { Change(); });
    ConnectGuarded(nbVorbild, &QPushButton::clicked, [this] { DoModel(); });
    ConnectGuarded(nbLoeschen, &QPushButton::clicked, [this] { DoDelete(); });
    connect(lvData, &QTableWidget::cellDoubleClicked, this, [this] { Application().Guard(this, [&] { Change(); }); });
    connect(cbAlleAnzeigen, &QCheckBox::toggled, this, [this] { Application().Guard(this, [&] { RefreshData(); }); });

    pmCommand = new QMenu(this);
    pmCommand->setObjectName(QStringLiteral("pmCommand"));
    // Creates menu entry and key in one go. The handler is connected guarded because commands such
    // as DoModel throw when a month is locked.
    auto befehl = [this](const char* name, const QString& text, const QKeySequence& taste, auto&& tun) {
        QAction* a = FensterAktion(this, this, pmCommand, name, text, taste);
        ConnectGuarded(a, &QAction::triggered, std::forward<decltype(tun)>(tun));
        return a;
    };
    befehl("miVorbild", QStringLiteral("Kopieren..."), QKeySequence(Qt::SHIFT | Qt::Key_Insert), [this] { DoModel(); });
    pmCommand->addSeparator();
    miNachOben = befehl("miNachOben", QStringLiteral("Nach &oben"), QKeySequence(Qt::CTRL | Qt::Key_O), [this] { Verschieben(-1); });
    miNachUnten = befehl("miNachUnten", QStringLiteral("Nach &unten"), QKeySequence(Qt::CTRL | Qt::Key_U), [this] { Verschieben(1); });
    miGruppeAendern = befehl("miGruppeAendern", QStringLiteral("Gruppe ändern..."), QKeySequence(Qt::CTRL | Qt::Key_G), [this] { GruppeAendern(); });
    lvData->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvData, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { pmCommand->popup(lvData->viewport()->mapToGlobal(p)); });
    resize(760, 420);
    // Comes last, since it reads the check box and fills the table created above.
    RefreshData();
}

TfmWaelzenUmlegenB* TfmWaelzenUmlegenB::Offen(bool umlegen) { return offeneListe(umlegen).data(); }

TfmWaelzenUmlegenB* TfmWaelzenUmlegenB::Zeigen(bool umlegen)
{
    // An open list is brought to the front again instead of being opened twice. WA_DeleteOnClose
    // destroys a closed one, which clears the pointer, so the next call builds a new window with
    // fresh data.
    if (!offeneListe(umlegen)) {
        offeneListe(umlegen) = new TfmWaelzenUmlegenB(umlegen);
        offeneListe(umlegen)->setAttribute(Qt::WA_DeleteOnClose);
    }
    offeneListe(umlegen)->show();
    offeneListe(umlegen)->activateWindow();
    return offeneListe(umlegen).data();
}

bool TfmWaelzenUmlegenB::FormShortCut(QKeyEvent* key)
{
    if (CostTools::ListenTaste(this, key, [this] { New(); }, [this] { Change(); }, [this] { DoDelete(); }))
        return true;
    return TFormBase::FormShortCut(key);
}

bool TfmWaelzenUmlegenB::event(QEvent* e)
{
    // Asked before the fiscal year changes, the list never refuses; told afterwards, it turns to
    // the new year once the main window has set it.
    if (e->type() == QEvent::Type(FMainFibuBJ::WM_BJWECHSELANFRAGE)) {
        // Result 1 is the consent to the change that the sender is asking for.
        static_cast<TShellMessageEvent*>(e)->Result = 1;
        return true;
    }
    if (e->type() == QEvent::Type(FMainFibuBJ::WM_BJGEWECHSELT)) {
        QTimer::singleShot(0, this, [this] { Application().Guard(this, [this] { RefreshData(); }); });
        return true;
    }
    return TFormBase::event(e);
}

void TfmWaelzenUmlegenB::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Double-clicks on the rows arrive through cellDoubleClicked and open the key. Those that
    // reach the form itself, beside the controls, reload the list.
    Application().Guard(this, [this] { RefreshData(); });
    TFormBase::mouseDoubleClickEvent(e);
}

void TfmWaelzenUmlegenB::RefreshData()
{
    // The selection is remembered by id, because the rows are thrown away next and the key may
    // come back in another place.
    const int32_t vorher = AktuelleID();
    lvData->setRowCount(0);
    // Without "Alle anzeigen" the months of the current fiscal year.
    int16_t vonJahr = 0, vonMonat = 0;
    int bis = INT_MAX;
    if (!cbAlleAnzeigen->isChecked() && AktBuchungsJahr) {
        const QDate von = AktBuchungsJahr->LVon_Datum().ToDate(), ende = AktBuchungsJahr->LBis_Datum().ToDate();
        vonJahr = int16_t(von.year());
        vonMonat = int16_t(von.month());
        // Year times 12 plus month numbers the months without a gap: 12/2024 is 24300 and 1/2025
        // is 24301. One comparison is enough even when the fiscal year crosses the turn of the
        // year.
        bis = ende.year() * 12 + ende.month();
    }
    TWaelzenUmlegenVon w;
    w.GetPB()->SetStatusFilter({4, 9});
    // The lowest values in the remaining parts put the start before the first key of the first
    // month. With year and month 0, as for "Alle anzeigen", it lies before the first key of the
    // kind.
    w.SetKeyMonat(false, Umlegen, vonJahr, vonMonat, INT32_MIN, QString(), INT32_MIN, INT32_MIN, 0);
    // The index is ordered by template mark, kind and month. The first record that fails a
    // condition therefore ends the list, and nothing behind it could belong to it.
    for (w.GetPB()->Get(9); w.GetPB()->status() == 0 && !w.fIstVorlage && bool(w.fUmlegen) == Umlegen && w.fJahr * 12 + w.fMonat <= bis;
         w.GetPB()->Next()) {
        const int r = lvData->rowCount();
        lvData->insertRow(r);
        const QString name = w.LBezeichnung().trimmed();
        const QStringList texte {QString::number(w.fMonat) + u'.' + QString::number(w.fJahr),
                                 w.fAktiv ? name : QStringLiteral("(Inaktiv)") + name,
                                 QString::number(w.fHierarchie_Code) + u'/' + w.LGruppe().trimmed(),
                                 CodeZuID<TBaseKostenstelle>(w.fKostenstelle_ID),
                                 kostenartText(w),
                                 kurzText(w.LKoartTyp()),
                                 kurzText(w.LBetrageingabeart())};
        for (int c = 0; c < texte.size(); ++c) {
            auto* item = new QTableWidgetItem(texte[c]);
            // Id and year travel with the items, so AktuelleID and the speed search read them from
            // column 0 without touching the database.
            item->setData(Qt::UserRole, int(w.fID));
            item->setData(Qt::UserRole + 1, int(w.fJahr));
            lvData->setItem(r, c, item);
        }
        if (w.fID == vorher)
            lvData->selectRow(r);
    }
    // If the former key is gone or outside the months shown, the first row is selected. Without a
    // selection the commands would do nothing.
    if (lvData->currentRow() < 0 && lvData->rowCount() > 0)
        lvData->selectRow(0);
}

int32_t TfmWaelzenUmlegenB::AktuelleID() const
{
    // 0 stands for no selection, and the commands working on a key return on it.
    const int r = lvData->currentRow();
    return r >= 0 && lvData->item(r, 0) ? lvData->item(r, 0)->data(Qt::UserRole).toInt() : 0;
}

void TfmWaelzenUmlegenB::New()
{
    std::unique_ptr<TfmWaelzenUmlegenD> d(new TfmWaelzenUmlegenD(Umlegen));
    // The next new key starts in the month of the key saved last from this list.
    d->Laden(0, fAktMonat, fAktJahr);
    if (d->ShowModal() == mrOk) {
        // The closed form is still held by d, so its fields can be read for the next proposal.
        // Until a key has been saved, month 0 makes Laden look for one itself.
        fAktMonat = d->edMonat->text().toInt();
        fAktJahr = d->edJahr->text().toInt();
        RefreshData();
    }
}

void TfmWaelzenUmlegenB::Change()
{
    const int32_t id = AktuelleID();
    TBaseWaelzenUmlegenVon w;
    // The row may be older than the database. If the record cannot be read any more, the command
    // ends without opening a form.
    if (id == 0 || !Kore::LiesID(w, id))
        return;
    std::unique_ptr<TfmWaelzenUmlegenD> d(new TfmWaelzenUmlegenD(Umlegen));
    // The bar gets the list, its reload and its delete command before Laden shows the first record
    // in it.
    d->Leiste->ListeSetzen(lvData, [this] { RefreshData(); }, [this] { DoDelete(); });
    // A key of a locked month is opened for viewing.
    d->Laden(id);
    if (d->ShowModal() == mrOk) {
        fAktMonat = d->edMonat->text().toInt();
        fAktJahr = d->edJahr->text().toInt();
        RefreshData();
    }
}

void TfmWaelzenUmlegenB::DoModel()
{
    const int32_t id = AktuelleID();
    TWaelzenUmlegenVon w;
    if (id == 0 || !Kore::LiesID(w, id))
        return;
    // A copy normally stays in the month of its source. From a locked month it goes into today's,
    // and if that is locked as well the command ends before anything is written.
    const bool quelleGesperrt = gesperrt(w);
    const QDate heute = QDate::currentDate();
    if (quelleGesperrt) {
        if (Umlage::MonatGesperrt(TDateTime::FromDate(heute)))
            throw EValidationViolation(QStringLiteral("Datensatz ") + w.IdText() + QStringLiteral(" liegt vor der Belegdatumssperre!"));
        UiServices().MessageDlg(QStringLiteral("Datensatz ") + w.IdText() + QStringLiteral(" liegt vor der Belegdatumssperre und wir in das aktuelle Monat ")
                                    + heute.toString(QStringLiteral("MM.yyyy")) + QStringLiteral(" kopiert!"),
                                mtInformation, mbOKOnly, 0);
    }
    // Behind the last key of the source's group in its own month.
    TBaseWaelzenUmlegenVon letzter;
    letzter.GetPB()->SetStatusFilter({4, 9});
    // The highest sort number and id place the search behind the group, and the read goes one step
    // back from there.
    letzter.SetKeyMonat(false, Umlegen, w.fJahr, w.fMonat, w.fHierarchie_Code, w.LGruppe(), w.fKostenstelle_ID, INT32_MAX, INT32_MAX);
    letzter.GetPB()->Get(10);
    // The record found may belong to another group, so it is compared. If the last number in the
    // group is 4 the copy gets 5; without a match it gets 1.
    const int32_t sortierung = letzter.GetPB()->status() == 0 && gleicheGruppe(letzter, w) ? letzter.fSortierung + 1 : 1;
    int32_t neu = 0;
    Kore::InTransaktion([&] {
        // SchluesselKopie expects a running transaction of its caller. The new id is carried out
        // of the function in neu.
        neu = Umlage::SchluesselKopie(id, quelleGesperrt ? heute.year() : w.fJahr, quelleGesperrt ? heute.month() : w.fMonat, sortierung);
    });
    RefreshData();
    // Moves the selection from the source to the copy. If the copy's month is not among those
    // shown, no row matches and the selection stays.
    for (int r = 0; r < lvData->rowCount(); ++r)
        if (lvData->item(r, 0)->data(Qt::UserRole).toInt() == neu)
            lvData->selectRow(r);
}

void TfmWaelzenUmlegenB::Verschieben(int richtung)
{
    const int32_t id = AktuelleID();
    TWaelzenUmlegenVon w;
    if (id == 0 || !Kore::LiesID(w, id))
        return;
    TWaelzenUmlegenVon nachbar;
    aufSchluessel(nachbar, w);
    // Reads the key just before the current one when richtung is negative, otherwise the one just
    // after it.
    nachbar.GetPB()->Get(richtung < 0 ? 10 : 8);
    // At the edge of the group the neighbour belongs to another group or does not exist. Then
    // nothing moves, because sort numbers only order keys within a group.
    if (nachbar.GetPB()->status() != 0 || !gleicheGruppe(nachbar, w))
        return;
    Kore::InTransaktion([&] {
        // The two keys trade places by trading numbers, for example 3 and 4, and no other key is
        // touched. Both updates share one transaction, so a half-done swap with the same number
        // twice cannot remain.
        std::swap(w.fSortierung, nachbar.fSortierung);
        w.GetPB()->Update();
        Kore::Geschrieben(w, QStringLiteral("Umlegen/Wälzen"));
        nachbar.GetPB()->Update();
        Kore::Geschrieben(nachbar, QStringLiteral("Umlegen/Wälzen"));
    });
    // The selection is restored by id, so it follows the moved key and the command can be repeated
    // at once.
    RefreshData();
}

void TfmWaelzenUmlegenB::GruppeAendern()
{
    const int32_t id = AktuelleID();
    TWaelzenUmlegenVon w;
    if (id == 0 || !Kore::LiesID(w, id))
        return;
    std::unique_ptr<TfmWUGruppeAendern> d(new TfmWUGruppeAendern(this));
    // The current group is offered as the proposal; the dialog itself writes nothing.
    d->edGruppe->setText(w.LGruppe().trimmed());
    if (d->ShowModal() != mrOk)
        return;
    const QString gruppe = d->edGruppe->text().trimmed();
    Kore::InTransaktion([&] {
        // Every key of the group in the key's month and hierarchy, whatever its cost centre.
        std::vector<int32_t> ids;
        TBaseWaelzenUmlegenVon g;
        g.GetPB()->SetStatusFilter({4, 9});
        // The lowest cost centre, sort number and id start the walk at the group's first key, so
        // the group is found as a whole even if the selected key stands in its middle.
        g.SetKeyMonat(false, w.fUmlegen, w.fJahr, w.fMonat, w.fHierarchie_Code, w.LGruppe(), INT32_MIN, INT32_MIN, 0);
        for (g.GetPB()->Get(9); g.GetPB()->status() == 0 && !g.fIstVorlage && g.fUmlegen == w.fUmlegen && g.fJahr == w.fJahr
             && g.fMonat == w.fMonat && g.fHierarchie_Code == w.fHierarchie_Code && g.LGruppe() == w.LGruppe();
             g.GetPB()->Next())
            ids.push_back(g.fID);
        // Changed in a second loop, because the group is part of the index being walked: a key
        // renamed during the walk would jump to another place and could be met twice or skip
        // others.
        for (int32_t k : ids) {
            TWaelzenUmlegenVon r;
            Kore::LiesID(r, k);
            r.SGruppe(gruppe);
            r.GetPB()->Update();
            Kore::Geschrieben(r, QStringLiteral("Umlegen/Wälzen"));
        }
    });
    RefreshData();
}

void TfmWaelzenUmlegenB::DoDelete()
{
    const int32_t id = AktuelleID();
    TWaelzenUmlegenVon w;
    if (id == 0 || !Kore::LiesID(w, id))
        return;
    // Tested before the question, so the user is not asked to confirm a deletion that would be
    // refused anyway.
    if (gesperrt(w))
        throw EValidationViolation(QStringLiteral("Datensatz ") + w.IdText() + QStringLiteral(" liegt vor der Belgdatumssperre und darf nicht gelöscht werden!"));
    if (UiServices().MessageDlg(QStringLiteral("Datensatz löschen?"), mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    // Targets and key go in one transaction, the targets first. If a step fails, neither a key
    // without its targets nor targets without a key are left.
    Kore::InTransaktion([&] {
        for (int32_t z : Umlage::SchluesselZiele(id)) {
            TWaelzenUmlegenNach r;
            Kore::LiesID(r, z);
            r.GetPB()->Remove();
            Kore::Geschrieben(r, QStringLiteral("Umlegen/Wälzen Nach"));
        }
        w.GetPB()->Remove();
        Kore::Geschrieben(w, QStringLiteral("Umlegen/Wälzen"));
    });
    RefreshData();
}

TfmWUGruppeAendern::TfmWUGruppeAendern(QWidget* owner) : TFormBase(owner)
{
    // Only asks for the name. The caller reads edGruppe after mrOk and does the renaming.
    setObjectName(QStringLiteral("fmWUGruppeAendern"));
    SetCaption(QStringLiteral("Gruppe"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    edGruppe = feld(this, f, "edGruppe", QStringLiteral("Guppe:"), 15);
    // Groups are compared by their exact text, so both input fields raise letters to upper case;
    // "a" and "A" would otherwise be two groups.
    connect(edGruppe, &QLineEdit::textEdited, edGruppe, [this](const QString& t) {
        if (t != t.toUpper())
            edGruppe->setText(t.toUpper());
    });
    auto* h = new QHBoxLayout;
    v->addLayout(h);
    h->addStretch();
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    h->addWidget(nbOk);
    h->addWidget(nbCancel);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    connect(nbCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // F12 and Escape press the buttons, so keys and mouse take the same way, including the check
    // for an empty name.
    connect(FensterAktion(this, this, nullptr, "miOk", QStringLiteral("&OK"), QKeySequence(Qt::Key_F12)), &QAction::triggered, nbOk,
            &QPushButton::click);
    connect(FensterAktion(this, this, nullptr, "miCancel", QStringLiteral("Abbrechen"), QKeySequence(Qt::Key_Escape)), &QAction::triggered,
            nbCancel, &QPushButton::click);
}

void TfmWUGruppeAendern::nbOkClick()
{
    // A name of blanks counts as empty. The focus goes back to the field before the throw, so the
    // user can type at once, and the dialog stays open because no modal result is set.
    if (edGruppe->text().trimmed().isEmpty()) {
        edGruppe->setFocus();
        throw EValidationViolation(QStringLiteral("Gruppe darf nicht leer sein!"));
    }
    SetModalResult(mrOk);
}

namespace CostTools {

void SchluesselBefehleInstallieren()
{
    // Ties the main window's menu commands to the windows by the name of the menu entry. One list
    // class serves the first two, told apart by the flag for the kind.
    FMainFibuModulBefehle().insert(QStringLiteral("miKostenrechnungKostenerfassungUmlegenKstKst"),
                                   [](TfmMainFibu*) { TfmWaelzenUmlegenB::Zeigen(true); });
    FMainFibuModulBefehle().insert(QStringLiteral("miKostenrechnungKostenerfassungWaelzenKstKtr"),
                                   [](TfmMainFibu*) { TfmWaelzenUmlegenB::Zeigen(false); });
    FMainFibuModulBefehle().insert(QStringLiteral("miKostenrechnungKostenerfassungZeitraumKopieren"), [](TfmMainFibu*) { TfmUWKopieren::Zeigen(); });
}

void SchluesselBefehleEntfernen()
{
    // Counterpart of the installation with the same three names. A command added above has to be
    // taken out here as well, or its handler stays registered.
    FMainFibuModulBefehle().remove(QStringLiteral("miKostenrechnungKostenerfassungUmlegenKstKst"));
    FMainFibuModulBefehle().remove(QStringLiteral("miKostenrechnungKostenerfassungWaelzenKstKtr"));
    FMainFibuModulBefehle().remove(QStringLiteral("miKostenrechnungKostenerfassungZeitraumKopieren"));
}

} // namespace CostTools
