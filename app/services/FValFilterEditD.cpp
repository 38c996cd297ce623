#include "app/services/FValFilterEditD.h"

#include "base/forms/UiServices.h"
#include "base/values/CTypInfo.h"
#include "base/values/Validators.h"
#include "base/values/Values.h"

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// A bound as typed: a date without a time of day shows as the date alone.
QString vfeText(TValue* v)
{
    if (!v)
        return QString();
    QString text = v->GetAsString();
    if (v->InheritsFrom(TValueDateTime::StaticClass()) && text.endsWith(QLatin1String(" 00:00:00")))
        text.chop(9);
    return text;
}

// The conditions of a saved filter as the grid shows them: one row per range, the field under
// its own spelling.
QList<TValFilterBedingung> vfeZeilen(TValueFilter* filter, const TClassInfo* klasse)
{
    QList<TValFilterBedingung> zeilen;
    if (!filter)
        return zeilen;
    for (int i = 0; i < filter->Count(); ++i) {
        QString feld = filter->Reference(i)->name;
        if (klasse) {
            TCPropInfoChain chain;
            chain.SetRootClass(klasse);
            if (chain.SetPropNameSafe(feld))
                feld = chain.GetName();
        }
        TValidatorList* liste = filter->ValidatorList(i);
        for (int k = 0; k < liste->Count(); ++k) {
            auto* rv = dynamic_cast<TRangeValidator*>(liste->Get(k));
            for (int r = 0; rv && r < rv->Count(); ++r) {
                TRange* range = rv->Get(r);
                zeilen.append({feld, vfeText(range->FromVal()), vfeText(range->ToVal())});
            }
        }
    }
    return zeilen;
}

} // namespace

TValFilterRaster::TValFilterRaster(QWidget* parent) : QTableWidget(0, 3, parent)
{
    setHorizontalHeaderLabels({QStringLiteral("Feld"), QStringLiteral("von"), QStringLiteral("bis")});
    horizontalHeader()->setStretchLastSection(true);
    setColumnWidth(0, 220);
    setColumnWidth(1, 140);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
}

void TValFilterRaster::EingabeUebernehmen()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    QWidget* editor = QApplication::focusWidget();
    if (!editor || !viewport()->isAncestorOf(editor))
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QList<TValFilterBedingung> TValFilterRaster::Bedingungen(std::vector<int>* zeilen) const
{
    QList<TValFilterBedingung> liste;
    for (int r = 0; r < rowCount(); ++r) {
        TValFilterBedingung b;
        for (int c = 0; c < 3; ++c)
            b[size_t(c)] = item(r, c) ? item(r, c)->text().trimmed() : QString();
        if (b[0].isEmpty() && b[1].isEmpty() && b[2].isEmpty())
            continue;
        liste.append(b);
        if (zeilen)
            zeilen->push_back(r);
    }
    return liste;
}

void TValFilterRaster::ZeileAnhaengen(const TValFilterBedingung& b)
{
    const int r = rowCount();
    insertRow(r);
    for (int c = 0; c < 3; ++c)
        setItem(r, c, new QTableWidgetItem(b[size_t(c)]));
}

TfmValFilterEditD::TfmValFilterEditD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmValFilterEditD"));
    auto* layout = new QVBoxLayout(this);
    pcFilter = new QTabWidget(this);
    pcFilter->setObjectName(QStringLiteral("pcFilter"));
    pcFilter->setTabBarAutoHide(true);
    layout->addWidget(pcFilter, 1);
    auto* knoepfe = new QHBoxLayout;
    nbNeu = new QPushButton(QStringLiteral("&Neue Bedingung"), this);
    nbNeu->setObjectName(QStringLiteral("nbNeu"));
    nbLoeschen = new QPushButton(QStringLiteral("Bedingung &löschen"), this);
    nbLoeschen->setObjectName(QStringLiteral("nbLoeschen"));
    nbOK = new QPushButton(QStringLiteral("&OK"), this);
    nbOK->setObjectName(QStringLiteral("nbOK"));
    nbCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addWidget(nbNeu);
    knoepfe->addWidget(nbLoeschen);
    knoepfe->addStretch();
    knoepfe->addWidget(nbOK);
    knoepfe->addWidget(nbCancel);
    layout->addLayout(knoepfe);

    miSpeichern = new QAction(QStringLiteral("Speichern"), this);
    miSpeichern->setObjectName(QStringLiteral("miSpeichern"));
    miSpeichern->setShortcut(QKeySequence(Qt::Key_F12));
    miAbbrechen = new QAction(QStringLiteral("Abbrechen"), this);
    miAbbrechen->setObjectName(QStringLiteral("miAbbrechen"));
    miAbbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    miNeu = new QAction(QStringLiteral("Neue Bedingung"), this);
    miNeu->setObjectName(QStringLiteral("miNeu"));
    miNeu->setShortcut(QKeySequence(Qt::Key_Insert));
    miLoeschen = new QAction(QStringLiteral("Bedingung löschen"), this);
    miLoeschen->setObjectName(QStringLiteral("miLoeschen"));
    miLoeschen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    for (QAction* a : {miSpeichern, miAbbrechen, miNeu, miLoeschen}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] { nbOKClick(); });
    ConnectGuarded(miSpeichern, &QAction::triggered, [this] { nbOKClick(); });
    ConnectGuarded(nbNeu, &QPushButton::clicked, [this] { nbNeuClick(); });
    ConnectGuarded(miNeu, &QAction::triggered, [this] { nbNeuClick(); });
    ConnectGuarded(nbLoeschen, &QPushButton::clicked, [this] { nbLoeschenClick(); });
    ConnectGuarded(miLoeschen, &QAction::triggered, [this] { nbLoeschenClick(); });
    ConnectGuarded(pcFilter, &QTabWidget::currentChanged, [this] {
        if (TValFilterRaster* r = Raster(pcFilter->currentIndex())) {
            r->setFocus();
            if (r->currentRow() < 0)
                r->setCurrentCell(0, 0);
        }
    });
    const auto abbrechen = [this] { SetModalResult(mrCancel); };
    ConnectGuarded(nbCancel, &QPushButton::clicked, abbrechen);
    ConnectGuarded(miAbbrechen, &QAction::triggered, abbrechen);
    resize(620, 360);
}

void TfmValFilterEditD::Create()
{
    TFormBaseDetail::Create();
    SetCaption(QStringLiteral("Filter"));
}

void TfmValFilterEditD::Laden(int32_t userId, const QList<TFilterSpez>& filter)
{
    fUserId = userId;
    pcFilter->clear();
    fSeiten.clear();
    for (const TFilterSpez& spez : filter) {
        Seite s;
        s.spez = spez;
        s.raster = new TValFilterRaster(pcFilter);
        s.raster->setObjectName(QStringLiteral("grFilter%1").arg(fSeiten.size() + 1));
        std::unique_ptr<TValueFilter> gespeichert = GetValFilterFromDB(userId, spez);
        if (gespeichert)
            s.ausdruck = gespeichert->Expression;
        for (const TValFilterBedingung& b : vfeZeilen(gespeichert.get(), spez.Klasse))
            s.raster->ZeileAnhaengen(b);
        if (s.raster->rowCount() == 0)
            s.raster->ZeileAnhaengen();
        pcFilter->addTab(s.raster, spez.Caption);
        fSeiten.push_back(s);
    }
    if (fSeiten.size() == 1)
        SetCaption(QStringLiteral("Filter: ") + fSeiten.front().spez.Caption);
}

void TfmValFilterEditD::FormShow()
{
    TFormBaseDetail::FormShow();
    if (TValFilterRaster* r = Raster(pcFilter->currentIndex())) {
        r->setFocus();
        r->setCurrentCell(0, 0);
    }
}

TValFilterRaster* TfmValFilterEditD::Raster(int seite) const
{
    return seite >= 0 && seite < Seiten() ? fSeiten[size_t(seite)].raster : nullptr;
}

void TfmValFilterEditD::nbNeuClick()
{
    TValFilterRaster* r = Raster(pcFilter->currentIndex());
    if (!r)
        return;
    r->EingabeUebernehmen();
    r->ZeileAnhaengen();
    r->setFocus();
    r->setCurrentCell(r->rowCount() - 1, 0);
}

void TfmValFilterEditD::nbLoeschenClick()
{
    TValFilterRaster* r = Raster(pcFilter->currentIndex());
    if (!r || r->currentRow() < 0)
        return;
    r->EingabeUebernehmen();
    const int zeile = r->currentRow();
    r->removeRow(zeile);
    if (r->rowCount() == 0)
        r->ZeileAnhaengen();
    r->setFocus();
    r->setCurrentCell(std::min(zeile, r->rowCount() - 1), 0);
}

void TfmValFilterEditD::nbOKClick()
{
    std::vector<std::unique_ptr<TValueFilter>> filter;
    for (int i = 0; i < Seiten(); ++i) {
        Seite& s = fSeiten[size_t(i)];
        s.raster->EingabeUebernehmen();
        std::vector<int> zeilen;
        const QList<TValFilterBedingung> bedingungen = s.raster->Bedingungen(&zeilen);
        for (int k = 0; k < bedingungen.size(); ++k) {
            if (!bedingungen[k][0].isEmpty())
                continue;
            pcFilter->setCurrentIndex(i);
            s.raster->setFocus();
            s.raster->setCurrentCell(zeilen[size_t(k)], 0);
            throw EValFilterFehler(QStringLiteral("%1: Zeile %2 nennt kein Feld.").arg(s.spez.Caption).arg(zeilen[size_t(k)] + 1));
        }
        try {
            filter.push_back(makeValFilterX(s.spez.Klasse, bedingungen));
        } catch (const EValFilterFehler&) {
            pcFilter->setCurrentIndex(i);
            s.raster->setFocus();
            throw;
        }
        filter.back()->SetExpression(s.ausdruck);
    }
    QList<QPair<QString, TValueFilter*>> speichern;
    for (int i = 0; i < Seiten(); ++i)
        speichern.append({fSeiten[size_t(i)].spez.Name, filter[size_t(i)].get()});
    SaveValFiltersToDB(fUserId, speichern);
    SetModalResult(mrOk);
}

namespace {

bool vfeBearbeiten(int32_t userId, const QList<TFilterSpez>& filter)
{
    auto* d = TFormBase::CreateForm<TfmValFilterEditD>();
    struct Weg {
        TfmValFilterEditD* d;
        ~Weg() { delete d; }
    } weg {d};
    d->Laden(userId, filter);
    return d->ShowModal() == mrOk;
}

} // namespace

bool EditValFilter(int32_t userId, const TFilterSpez& spez) { return vfeBearbeiten(userId, {spez}); }

bool EditMoreValFilter(int32_t userId, const QList<TFilterSpez>& filter) { return vfeBearbeiten(userId, filter); }
