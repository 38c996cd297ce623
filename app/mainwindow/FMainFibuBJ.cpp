#include "app/mainwindow/FMainFibuBJ.h"

#include "app/shell/FMainShared.h"
#include "base/forms/FBase.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/Rtl.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "base/records/SSTypes.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QWidget>

namespace {

QDate FMainFibuBJDatum(TDateTime d)
{
    return d.ToDateTime().date();
}

FMainFibuBJ::TBJ FMainFibuBJAus(const TBaseBuchungsjahr& r)
{
    return {r.fID, FMainFibuBJDatum(r.LVon_Datum()), FMainFibuBJDatum(r.LBis_Datum())};
}

template <class F>
void FMainFibuBJInTransaktion(F f)
{
    BeginTransaction();
    try {
        f();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

} // namespace

namespace FMainFibuBJ {

TBuchungsjahrDialoge& BuchungsjahrDialoge()
{
    static TBuchungsjahrDialoge dialoge;
    return dialoge;
}

QList<TBJ> Buchungsjahre(int max)
{
    QList<TBJ> list;
    TBaseBuchungsjahr r;
    r.GetPB()->SetKeyNo(1);
    r.GetPB()->SetStatusFilter({9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0 && list.size() < max; r.GetPB()->Next())
        list.append(FMainFibuBJAus(r));
    return list;
}

TBJ Buchungsjahr(int32_t id)
{
    TBaseBuchungsjahr r;
    r.SetKeyID(id);
    r.GetPB()->SetStatusFilter({4});
    r.GetPB()->Get(5);
    return r.GetPB()->status() == 0 ? FMainFibuBJAus(r) : TBJ {};
}

QString VonBisText(const TBJ& bj)
{
    return bj.Von.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") + bj.Bis.toString(QStringLiteral("dd.MM.yyyy"));
}

QString BalkenText(const TBJ& bj, const QString& waehrung, bool einAus)
{
    const bool kalenderjahr = bj.Von == QDate(bj.Bis.year(), 1, 1) && bj.Bis == QDate(bj.Bis.year(), 12, 31);
    QString t = kalenderjahr ? QString::number(bj.Bis.year()) : VonBisText(bj);
    if (!waehrung.isEmpty() && waehrung != QLatin1String("EUR"))
        t += QStringLiteral(" in ") + waehrung;
    if (einAus)
        t += QStringLiteral(" EA");
    return t;
}

void ReInitBJWechselActions(QAction* juengstes, QAction* vorjahr, QAction* vorVorjahr)
{
    const QList<TBJ> jahre = Buchungsjahre(3);
    if (jahre.isEmpty())
        return;
    juengstes->setText(QString::number(jahre.at(0).Bis.year()));
    auto setze = [&](QAction* a, int i, const QString& ohne) {
        const bool da = jahre.size() > i;
        a->setEnabled(da);
        a->setVisible(da);
        a->setText(da ? QString::number(jahre.at(i).Bis.year()) : ohne);
    };
    setze(vorjahr, 1, QStringLiteral("Vorjahr"));
    setze(vorVorjahr, 2, QStringLiteral("-"));
}

int32_t checkAktBuchungsjahr(int32_t sbenutzerId)
{
    TBaseMBenutzer u;
    u.SetKeySBenutzerID(sbenutzerId);
    u.GetPB()->SetStatusFilter({4});
    u.GetPB()->Get(5);
    const bool vorhanden = u.GetPB()->status() == 0;
    if (vorhanden && u.fAktbuchungsjahr_ID != 0 && Buchungsjahr(u.fAktbuchungsjahr_ID).ID != 0)
        return u.fAktbuchungsjahr_ID;
    const QList<TBJ> jahre = Buchungsjahre(1);
    if (jahre.isEmpty())
        return 0;
    FMainFibuBJInTransaktion([&] {
        if (!vorhanden) {
            u.Init();
            u.fSBenutzer_ID = sbenutzerId;
        }
        u.fAktbuchungsjahr_ID = jahre.at(0).ID;
        if (vorhanden)
            u.GetPB()->Update();
        else
            u.GetPB()->Insert();
    });
    return jahre.at(0).ID;
}

bool BJWechselAnfragen(const QList<QWidget*>& fenster, int32_t vorher)
{
    QList<QPointer<QWidget>> runde;
    for (QWidget* w : fenster)
        runde.append(w);
    for (int i = 0; i < runde.size(); ++i) {
        QWidget* w = runde.at(i);
        if (!w)
            continue;
        TShellMessageEvent ev(WM_BJWECHSELANFRAGE, vorher, 0);
        QCoreApplication::sendEvent(w, &ev);
        if (ev.Result == BJWechselVerweigert)
            return false;
        // A window that closed on the question changes the list: the round starts again.
        if (runde.at(i).isNull()) {
            QList<QPointer<QWidget>> rest;
            for (const auto& p : runde)
                if (p)
                    rest.append(p);
            runde = rest;
            i = -1;
        }
    }
    for (const auto& w : runde)
        if (w) {
            TShellMessageEvent ev(WM_BJGEWECHSELT, vorher, 0);
            QCoreApplication::sendEvent(w, &ev);
        }
    return true;
}

bool ChangeBJTo(int32_t sbenutzerId, int32_t neu, const QList<QWidget*>& fenster, const std::function<void(int32_t)>& gesetzt)
{
    const int32_t vorher = checkAktBuchungsjahr(sbenutzerId);
    if (neu == vorher || Buchungsjahr(neu).ID == 0)
        return neu == vorher;
    auto speichern = [sbenutzerId, &gesetzt](int32_t id) {
        FMainFibuBJInTransaktion([&] {
            TBaseMBenutzer u;
            u.SetKeySBenutzerID(sbenutzerId);
            u.GetPB()->Get(5);
            u.fAktbuchungsjahr_ID = id;
            u.GetPB()->Update();
        });
        if (gesetzt)
            gesetzt(id);
    };
    speichern(neu);
    if (!BJWechselAnfragen(fenster, vorher)) {
        speichern(vorher);
        TFormBase::VtlMessageDlg(QStringLiteral("Buchungsjahr konnte nicht gewechselt werden!"), mtError, mbOKOnly, 0);
        return false;
    }
    return true;
}

int32_t KalenderjahrAnlegen(const QDate& heute)
{
    int32_t id = 0;
    FMainFibuBJInTransaktion([&] {
        TBaseBuchungsjahr r;
        r.Init();
        r.SVon_Datum(TDateTime::FromDate(QDate(heute.year(), 1, 1)));
        r.SBis_Datum(TDateTime::FromDate(QDate(heute.year(), 12, 31)));
        r.SHalbjahresdatum(TDateTime::FromDate(QDate(heute.year(), 6, 30)));
        r.GetPB()->Insert();
        id = r.fID;
    });
    return id;
}

void EuroInit()
{
    FMainFibuBJInTransaktion([] {
        TBaseWaehrung w;
        w.GetPB()->SetStatusFilter({9});
        w.GetPB()->First();
        if (w.GetPB()->status() != 0) {
            w.Init();
            w.fCode = 1;
            w.SBezeichnung(QStringLiteral("EUR"));
            w.SBeschreibung(QStringLiteral("Euro"));
            w.fEU_Waehrung = true;
            w.fEurokurs = 1.0;
            w.GetPB()->Insert();
        }
        TBaseProfitcenter p;
        p.GetPB()->SetStatusFilter({9});
        p.GetPB()->First();
        if (p.GetPB()->status() != 0) {
            p.Init();
            p.SCode(QStringLiteral("01"));
            p.SBezeichnung(QStringLiteral("Allgemein"));
            p.GetPB()->Insert();
        }
    });
}

bool GlbRefDate(TDateTime& vonDatum, TDateTime& bezugsDatum, TDateTime& bisDatum)
{
    if (!AktBuchungsJahr) {
        vonDatum = bezugsDatum = bisDatum = TDateTime(NullDateTime);
        return false;
    }
    const QDate von = AktBuchungsJahr->LVon_Datum().ToDate();
    const QDate bis = AktBuchungsJahr->LBis_Datum().ToDate();
    vonDatum = TDateTime::FromDate(von);
    bisDatum = TDateTime::FromDate(bis);
    const QDate heute = UiServices().Now().date();
    QDate bezug;
    if (heute >= von && heute <= bis) {
        // the month's last day, in the calendar year of the year's end
        const QDate monat(bis.year(), heute.month(), 1);
        bezug = monat.addDays(monat.daysInMonth() - 1);
    } else {
        bezug = QDate(bis.year(), heute.month(), heute.day());
        if (!bezug.isValid()) {
            bezugsDatum = TDateTime::FromDate(heute);
            return true;
        }
        if (bezug < von || bezug > bis) {
            bezug = QDate(von.year(), heute.month(), heute.day());
            if (!bezug.isValid())
                bezug = bis;
        }
        if (bezug < von || bezug > bis)
            bezug = bis;
    }
    bezugsDatum = TDateTime::FromDate(bezug);
    return true;
}

} // namespace FMainFibuBJ
