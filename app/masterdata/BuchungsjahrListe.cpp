#include "app/masterdata/BuchungsjahrListe.h"

#include "app/masterdata/Buchungsjahrregeln.h"
#include "app/services/AfterTransaction.h"
#include "app/services/SicherungsPflicht.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"
#include "base/values/Validators.h"

#include <algorithm>
#include <cmath>

namespace {

struct TBJSaverEintrag {
    TBuchungsjahrSaverFactory factory;
    int priority;
};

std::vector<TBJSaverEintrag>& bjListeSaver()
{
    static std::vector<TBJSaverEintrag> saver;
    return saver;
}

QDate bjListeDatum(TDateTime d) { return BJRegeln::Datum(d); }
TDateTime bjListeTag(const QDate& d) { return d.isValid() ? TDateTime::FromDate(d) : TDateTime(NullDateTime); }

QString bjListeText(TDateTime d)
{
    const QDate q = bjListeDatum(d);
    return q.isValid() ? q.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("01.01.0001");
}

TDateTime bjListeLies(const QString& text)
{
    const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        throw Exception(QStringLiteral("Ungültiges Datum im Buchungsjahr: ") + text);
    return d == QDate(1, 1, 1) ? TDateTime(NullDateTime) : TDateTime::FromDate(d);
}

std::unique_ptr<TBuchungsjahr> bjListeKopie(const TBuchungsjahr& bj)
{
    auto r = std::make_unique<TBuchungsjahr>();
    r->Assign(const_cast<TBuchungsjahr*>(&bj));
    return r;
}

std::unique_ptr<TBuchungsjahr> bjListeLiesID(int32_t id)
{
    auto r = std::make_unique<TBuchungsjahr>();
    r->SetKeyID(id);
    r->GetPB()->Get(5);
    return r;
}

QDate bjListeHalbjahr(const QDate& von) { return QDate(von.year(), von.month(), 1).addMonths(6).addDays(-1); }

// Fields 1 to 9 of the comma text over the record.
void bjListeFelder(TBuchungsjahr& bj, const QStringList& f)
{
    bj.SVon_Datum(bjListeLies(f.at(1)));
    bj.SBis_Datum(bjListeLies(f.at(2)));
    bj.SUVA_Druckdatum(bjListeLies(f.at(3)));
    bj.SAbschlussdatum(bjListeLies(f.at(4)));
    bj.SHalbjahresdatum(bjListeLies(f.at(5)));
    bj.fAfa_Halbjaehrig = f.at(6) == u"1";
    bj.SBelegdatum_Sperre(bjListeLies(f.at(7)));
    bool ok8 = false, ok9 = false;
    bj.fAnz_Buchungszeilen = f.at(8).toInt(&ok8);
    const int modus = f.at(9).toInt(&ok9);
    if (!ok8 || !ok9)
        throw Exception(QStringLiteral("Ungültiges Buchungsjahr: ") + f.join(u','));
    bj.SAfaModus_Nr(TAfaModus(modus));
}

} // namespace

void RegisterBuchungsjahrSaver(TBuchungsjahrSaverFactory factory, int priority)
{
    auto& saver = bjListeSaver();
    auto pos = std::find_if(saver.begin(), saver.end(), [&](const TBJSaverEintrag& e) { return e.priority < priority; });
    saver.insert(pos, {std::move(factory), priority});
}

void UnregisterBuchungsjahrSaver() { bjListeSaver().clear(); }

QDate TBuchungsjahrListItem::Von() const { return bjListeDatum(fBuchungsjahr->LVon_Datum()); }
QDate TBuchungsjahrListItem::Bis() const { return bjListeDatum(fBuchungsjahr->LBis_Datum()); }

std::function<void(const QString&)>& TBuchungsjahrList::SchrittHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

TBuchungsjahrList::TBuchungsjahrList()
{
    for (const TBJSaverEintrag& e : bjListeSaver()) {
        auto s = e.factory(*this);
        s->GetMinMaxDate(s->fMinDate, s->fMaxDate);
        if (s->fMinDate.isValid() && (!fFirstBuchungsDate.isValid() || fFirstBuchungsDate > s->fMinDate))
            fFirstBuchungsDate = s->fMinDate;
        if (s->fMaxDate.isValid() && (!fLastBuchungsDate.isValid() || fLastBuchungsDate < s->fMaxDate))
            fLastBuchungsDate = s->fMaxDate;
        fSaverList.push_back(std::move(s));
    }
}

TBuchungsjahrList::~TBuchungsjahrList() = default;

void TBuchungsjahrList::ReadFromDB()
{
    TBuchungsjahr r;
    r.GetPB()->SetStatusFilter({9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next()) {
        auto item = std::make_unique<TBuchungsjahrListItem>();
        item->fBuchungsjahr = bjListeKopie(r);
        item->fHasPB = true;
        fItems.push_back(std::move(item));
    }
    std::sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) { return a->Bis() < b->Bis(); });
}

void TBuchungsjahrList::AddForTest(std::unique_ptr<TBuchungsjahr> bj)
{
    auto item = std::make_unique<TBuchungsjahrListItem>();
    item->fBuchungsjahr = std::move(bj);
    fItems.push_back(std::move(item));
}

double TBuchungsjahrList::CalcPosition(const QDate& d) const
{
    if (!d.isValid() || !LeftDateTime.isValid())
        return -1e9;
    return double(LeftDateTime.daysTo(d)) * Scale;
}

QDate TBuchungsjahrList::CalcDate(double position) const
{
    // Nearest whole day, ties to even.
    return LeftDateTime.addDays(qint64(std::nearbyint(position / Scale)));
}

void TBuchungsjahrList::SetStartPos(int i, double position)
{
    TBuchungsjahrListItem& it = Item(i);
    QDate d = CalcDate(position);
    if (i > 0)
        d = std::abs(d.daysTo(it.Von())) <= 20 ? it.Von() : QDate(d.year(), d.month(), 1);
    if (d == it.Von() || d >= it.Bis())
        return;
    if (i > 0 && d.addDays(-1) <= Item(i - 1).Von())
        return;
    if (i == 0 && fFirstBuchungsDate.isValid() && d > fFirstBuchungsDate)
        return;
    it.Buchungsjahr().SVon_Datum(bjListeTag(d));
    if (i > 0)
        Item(i - 1).Buchungsjahr().SBis_Datum(bjListeTag(d.addDays(-1)));
}

void TBuchungsjahrList::SetStopPos(int i, double position)
{
    if (i + 1 < Count()) {
        SetStartPos(i + 1, position);
        return;
    }
    TBuchungsjahrListItem& it = Item(i);
    const QDate d = CalcDate(position);
    if (d > it.Von() && (!fLastBuchungsDate.isValid() || d >= fLastBuchungsDate))
        it.Buchungsjahr().SBis_Datum(bjListeTag(d));
}

int TBuchungsjahrList::ItemAt(double position) const
{
    for (int i = 0; i < Count(); ++i)
        if (StartPos(i) <= position && position <= StopPos(i))
            return i;
    return -1;
}

int TBuchungsjahrList::GetItemAtBorder(double position, bool& isStart) const
{
    for (int i = 0; i < Count(); ++i) {
        if (std::abs(position - StartPos(i)) <= 5) {
            isStart = true;
            return i;
        }
        if (std::abs(position - StopPos(i)) <= 5) {
            isStart = false;
            return i;
        }
    }
    return -1;
}

bool TBuchungsjahrList::ConcatAT(int i, double position)
{
    if (position - StartPos(i) >= StopPos(i) - position)
        return ConcatWithNext(i);
    return i > 0 && ConcatWithNext(i - 1);
}

bool TBuchungsjahrList::MoveBuchungsjahr(int i, double relPosition)
{
    const qint64 k = qint64(std::nearbyint(relPosition / Scale));
    const int richtung = k > 20 ? 1 : k < -20 ? -1 : 0;
    if (richtung == 0)
        return false;
    TBuchungsjahrListItem& it = Item(i);
    const QDate von = it.Von().addMonths(richtung);
    QDate bis = it.Bis().addMonths(richtung);
    if (it.Bis().day() == it.Bis().daysInMonth())
        bis = QDate(bis.year(), bis.month(), bis.daysInMonth());
    const bool letztes = i == Count() - 1;
    if (i == 0 && (!fFirstBuchungsDate.isValid() || fFirstBuchungsDate < von))
        return false;
    if (i > 0 && von <= Item(i - 1).Von())
        return false;
    if (letztes && (!fLastBuchungsDate.isValid() || fLastBuchungsDate > bis))
        return false;
    if (!letztes && bis >= Item(i + 1).Bis())
        return false;
    it.Buchungsjahr().SVon_Datum(bjListeTag(von));
    it.Buchungsjahr().SBis_Datum(bjListeTag(bis));
    if (i > 0)
        Item(i - 1).Buchungsjahr().SBis_Datum(bjListeTag(von.addDays(-1)));
    if (!letztes)
        Item(i + 1).Buchungsjahr().SVon_Datum(bjListeTag(bis.addDays(1)));
    return true;
}

void TBuchungsjahrList::SetBuchungsjahr(int i, const TBuchungsjahr& bj)
{
    QDate von = bjListeDatum(bj.LVon_Datum());
    QDate bis = bjListeDatum(bj.LBis_Datum());
    const bool letztes = i == Count() - 1;
    auto fehler = [](const QString& text) { EValidationViolation::CreateAndRaise(text, 0, nullptr); };
    if (!von.isValid() || !bis.isValid())
        fehler(QStringLiteral("Von-Datum muss kleiner Bis-Datum sein!"));
    if (i > 0)
        von = QDate(von.year(), von.month(), 1);
    if (!letztes)
        bis = QDate(bis.year(), bis.month(), bis.daysInMonth());
    const QDate halb = bjListeDatum(bj.LHalbjahresdatum());
    const QDate sperre = bjListeDatum(bj.LBelegdatum_Sperre());
    if (von >= bis)
        fehler(QStringLiteral("Von-Datum muss kleiner Bis-Datum sein!"));
    if (i > 0 && von <= Item(i - 1).Von())
        fehler(QStringLiteral("Von-Datum zu klein!"));
    if (!letztes && bis >= Item(i + 1).Bis())
        fehler(QStringLiteral("Bis-Datum zu groß!"));
    if (!halb.isValid() || halb < von || halb > bis)
        fehler(QStringLiteral("Halbjahresdatum falsch!"));
    if (sperre.isValid() && (sperre < von || sperre > bis))
        fehler(QStringLiteral("Belegdatumssperre falsch!"));
    if (i == 0 && fFirstBuchungsDate.isValid() && von > fFirstBuchungsDate)
        fehler(QStringLiteral("Von-Datum zu groß!"));
    if (letztes && fLastBuchungsDate.isValid() && bis < fLastBuchungsDate)
        fehler(QStringLiteral("Bis-Datum zu klein! Es existieren Buchungen nach dem ") + bis.toString(QStringLiteral("dd.MM.yyyy"))
               + u'.');
    TBuchungsjahr& r = Item(i).Buchungsjahr();
    r.SVon_Datum(bjListeTag(von));
    r.SBis_Datum(bjListeTag(bis));
    r.SHalbjahresdatum(bj.LHalbjahresdatum());
    r.SAbschlussdatum(bj.LAbschlussdatum());
    r.SBelegdatum_Sperre(sperre.isValid() ? bj.LBelegdatum_Sperre() : TDateTime(NullDateTime));
    r.SAfaModus_Nr(bj.LAfaModus_Nr());
    if (i > 0)
        Item(i - 1).Buchungsjahr().SBis_Datum(bjListeTag(von.addDays(-1)));
    if (!letztes)
        Item(i + 1).Buchungsjahr().SVon_Datum(bjListeTag(bis.addDays(1)));
}

bool TBuchungsjahrList::SplitBuchungsjahrAt(int i, const QDate& d)
{
    TBuchungsjahrListItem& alt = Item(i);
    const QDate s = d.day() < 15 ? QDate(d.year(), d.month(), 1) : QDate(d.year(), d.month(), 1).addMonths(1);
    if (s <= alt.Von() || s >= alt.Bis())
        return false;
    auto neu = std::make_unique<TBuchungsjahrListItem>();
    neu->fBuchungsjahr = bjListeKopie(alt.Buchungsjahr());
    TBuchungsjahr& n = *neu->fBuchungsjahr;
    n.fID = 0;
    n.SVon_Datum(bjListeTag(s));
    n.SHalbjahresdatum(bjListeTag(bjListeHalbjahr(s)));
    n.SAbschlussdatum(alt.Buchungsjahr().LBis_Datum());
    n.SUVA_Druckdatum(alt.Buchungsjahr().LBis_Datum());
    TBuchungsjahr& a = alt.Buchungsjahr();
    const QDate ende = s.addDays(-1);
    a.SBis_Datum(bjListeTag(ende));
    if (bjListeDatum(a.LAbschlussdatum()) > ende)
        a.SAbschlussdatum(bjListeTag(ende));
    if (bjListeDatum(a.LUVA_Druckdatum()) > ende)
        a.SUVA_Druckdatum(bjListeTag(ende));
    fItems.insert(fItems.begin() + i + 1, std::move(neu));
    return true;
}

void TBuchungsjahrList::moveToKiller(int i)
{
    fKillerList.push_back(std::move(fItems.at(size_t(i))));
    fItems.erase(fItems.begin() + i);
}

bool TBuchungsjahrList::ConcatWithNext(int i)
{
    if (i < 0 || i + 1 >= Count())
        return false;
    Item(i).Buchungsjahr().SBis_Datum(Item(i + 1).Buchungsjahr().LBis_Datum());
    moveToKiller(i + 1);
    return true;
}

void TBuchungsjahrList::SetLoeschenMitDaten(int i, bool value)
{
    TBuchungsjahrListItem& it = Item(i);
    if (it.fLoeschenMitDaten == value)
        return;
    it.fLoeschenMitDaten = value;
    if (value && i > 0 && i < Count() - 1)
        SetLoeschenMitDaten(i - 1, true);
    if (!value && i < Count() - 1)
        SetLoeschenMitDaten(i + 1, false);
}

void TBuchungsjahrList::Kill(int i, bool mitDaten)
{
    if (mitDaten) {
        SetLoeschenMitDaten(i, !Item(i).fLoeschenMitDaten);
        return;
    }
    const bool erstes = i == 0, letztes = i == Count() - 1;
    if (erstes && !letztes) {
        if (!fFirstBuchungsDate.isValid() || Item(i).Bis() >= fFirstBuchungsDate)
            return;
    } else if (letztes && !erstes) {
        if (fLastBuchungsDate.isValid() && Item(i).Von() <= fLastBuchungsDate)
            return;
    } else if (erstes && letztes) {
        return;
    } else {
        Item(i - 1).Buchungsjahr().SBis_Datum(Item(i).Buchungsjahr().LBis_Datum());
    }
    moveToKiller(i);
}

void TBuchungsjahrList::AddNewWithAutocreate()
{
    if (fItems.empty())
        return;
    TBuchungsjahrListItem& letztes = *fItems.back();
    if (!letztes.fHasPB)
        EValidationViolation::CreateAndRaise(QStringLiteral("Es kann nur ein Buchungsjahr angelegt werden!"), 0, nullptr);
    for (auto& it : fItems)
        it->fLoeschenMitDaten = false;
    QDate ende = letztes.Bis();
    ende = QDate(ende.year(), ende.month(), ende.daysInMonth());
    letztes.Buchungsjahr().SBis_Datum(bjListeTag(ende));
    auto neu = std::make_unique<TBuchungsjahrListItem>();
    neu->fBuchungsjahr = std::make_unique<TBuchungsjahr>();
    TBuchungsjahr& n = *neu->fBuchungsjahr;
    n.Init();
    const QDate von = ende.addDays(1);
    QDate bis = ende.addYears(1);
    bis = QDate(bis.year(), bis.month(), bis.daysInMonth());
    n.SVon_Datum(bjListeTag(von));
    n.SBis_Datum(bjListeTag(bis));
    n.SUVA_Druckdatum(bjListeTag(bis));
    n.SAbschlussdatum(bjListeTag(bis));
    n.SHalbjahresdatum(bjListeTag(bjListeHalbjahr(von)));
    fItems.push_back(std::move(neu));
}

void TBuchungsjahrList::AddNewWithAutocreateVorher()
{
    if (fItems.empty())
        return;
    TBuchungsjahrListItem& erstes = *fItems.front();
    if (!erstes.fHasPB)
        EValidationViolation::CreateAndRaise(QStringLiteral("Es kann nur ein neues Buchungsjahr angelegt werden!"), 0, nullptr);
    QDate start = erstes.Von();
    start = QDate(start.year(), start.month(), 1);
    erstes.Buchungsjahr().SVon_Datum(bjListeTag(start));
    auto neu = std::make_unique<TBuchungsjahrListItem>();
    neu->fBuchungsjahr = std::make_unique<TBuchungsjahr>();
    TBuchungsjahr& n = *neu->fBuchungsjahr;
    n.Init();
    const QDate von = start.addYears(-1);
    const QDate bis = start.addDays(-1);
    n.SVon_Datum(bjListeTag(von));
    n.SBis_Datum(bjListeTag(bis));
    n.SUVA_Druckdatum(bjListeTag(bis));
    n.SAbschlussdatum(bjListeTag(bis));
    n.SHalbjahresdatum(bjListeTag(bjListeHalbjahr(von)));
    fItems.insert(fItems.begin(), std::move(neu));
    --fColorIndexInc;
}

void TBuchungsjahrList::BJPruefen() const
{
    bool einesBleibt = false;
    for (const auto& it : fItems) {
        if (!BJRegeln::LaengeErlaubt(it->Von(), it->Bis()))
            EValidationViolation::CreateAndRaise(QStringLiteral("Ein Buchungsjahr(%1-%2) hat mehr als 12 Monate!")
                                                     .arg(it->Von().toString(QStringLiteral("dd.MM.yyyy")),
                                                          it->Bis().toString(QStringLiteral("dd.MM.yyyy"))),
                                                 0, nullptr);
        einesBleibt = einesBleibt || !it->fLoeschenMitDaten;
    }
    if (!einesBleibt)
        EValidationViolation::CreateAndRaise(QStringLiteral("Es können nicht alle Buchungsjahre gelöscht werden!"), 0, nullptr);
}

void TBuchungsjahrList::AddToActionList(const QString& procName, const QStringList& param, const QString& description)
{
    fActionList.push_back({procName, description, param});
}

void TBuchungsjahrList::WriteToDB()
{
    fHighChangeState = csNothing;
    fActionList.clear();
    struct TBJVonNach {
        std::unique_ptr<TBuchungsjahr> von, nach;
        bool loeschenMitDaten = false;
    };
    std::vector<TBJVonNach> paare;
    for (const auto& it : fItems) {
        TBJVonNach p;
        if (it->fHasPB) {
            if (fBJ1_ID == 0)
                fBJ1_ID = it->Buchungsjahr().fID;
            p.von = bjListeLiesID(it->Buchungsjahr().fID);
            p.nach = bjListeKopie(*p.von);
            p.nach->Assign(&it->Buchungsjahr());
        } else {
            p.nach = bjListeKopie(it->Buchungsjahr());
        }
        p.loeschenMitDaten = it->fLoeschenMitDaten;
        paare.push_back(std::move(p));
    }
    AddToActionList(QStringLiteral("SetBJToNull"), {QString()}, QStringLiteral("Alle Buchungsjahrdatensätze auf Null-Datum Setzen"));
    for (const auto& it : fKillerList)
        if (it->fHasPB)
            paare.push_back({bjListeLiesID(it->Buchungsjahr().fID), nullptr, false});
    for (auto& s : fSaverList)
        s->BeginWrite();
    auto ende = [](const TBuchungsjahr& bj) { return bjListeText(bj.LBis_Datum()); };
    for (TBJVonNach& p : paare) {
        if (p.von && p.nach) {
            QString notiz;
            if (bjListeDatum(p.von->LVon_Datum()) != bjListeDatum(p.nach->LVon_Datum())
                || bjListeDatum(p.von->LBis_Datum()) != bjListeDatum(p.nach->LBis_Datum())) {
                notiz = QStringLiteral("(Datum geändert)");
                hebe(csDate);
            } else if (p.von->LAfaModus_Nr() != p.nach->LAfaModus_Nr()) {
                notiz = QStringLiteral("(Afa-Modus geändert!)");
                hebe(csAfaOnly);
            } else if (p.von->Equals(p.nach.get())) {
                notiz = QStringLiteral("(keine Änderung)");
            } else {
                notiz = QStringLiteral("(inhalt Geändert)");
                hebe(csUninteresting);
            }
            AddToActionList(QStringLiteral("ChangeBJ"), {BJToString(p.nach.get())},
                            QStringLiteral("Buchungsjahrdatensatz ") + ende(*p.von) + QStringLiteral(" Speichern: ") + notiz);
        } else if (p.nach) {
            AddToActionList(QStringLiteral("InsertBJ"), {BJToString(p.nach.get())},
                            QStringLiteral("Buchungsjahrdatensatz ") + ende(*p.nach) + QStringLiteral(" anlegen!"));
            hebe(csInsertDelete);
        } else {
            hebe(csInsertDelete);
            p.von->SVon_Datum(p.von->LBis_Datum());
        }
        for (auto s = fSaverList.rbegin(); s != fSaverList.rend(); ++s)
            (*s)->WriteBJ(p.von.get(), p.nach.get());
    }
    for (TBJVonNach& p : paare)
        if (!p.nach)
            AddToActionList(QStringLiteral("RemoveBJ"), {BJToString(p.von.get())},
                            QStringLiteral("Buchungsjahrdatensatz ") + ende(*p.von) + QStringLiteral(" löschen (wegen zusammenführung)!"));
    for (auto& s : fSaverList)
        s->ChangesWritten();
    for (TBJVonNach& p : paare)
        if (p.loeschenMitDaten) {
            for (auto& s : fSaverList)
                s->WriteBJ(p.nach.get(), nullptr);
            hebe(csInsertDelete);
        }
    for (auto s = fSaverList.rbegin(); s != fSaverList.rend(); ++s)
        (*s)->EndWrite();
    if (GeloeschteLoeschen)
        for (auto s = fSaverList.rbegin(); s != fSaverList.rend(); ++s)
            (*s)->GeloeschteLoeschen();
}

void TBuchungsjahrList::jahreUmschreiben()
{
    auto schritt = [](const QString& name) {
        if (SchrittHook())
            SchrittHook()(name);
    };
    // Placeholder dates first free every real end date, which is a unique key.
    {
        schritt(QStringLiteral("SetBJToNull"));
        std::vector<int32_t> ids;
        TBuchungsjahr r;
        r.GetPB()->SetStatusFilter({9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ids.push_back(r.fID);
        QDate platzhalter(1, 1, 2);
        for (int32_t id : ids) {
            auto bj = bjListeLiesID(id);
            bj->SatBJEditor(true);
            bj->SVon_Datum(TDateTime::FromDate(platzhalter));
            bj->SBis_Datum(TDateTime::FromDate(platzhalter));
            bj->GetPB()->Update();
            platzhalter = platzhalter.addDays(1);
        }
    }
    for (const TActionListItem& a : fActionList) {
        if (a.procName == u"ChangeBJ") {
            schritt(a.procName);
            const QStringList felder = a.param.value(0).split(u',');
            auto bj = bjListeLiesID(felder.value(0).toInt());
            if (felder.size() != 10 || bj->GetPB()->status() != 0)
                throw Exception(QStringLiteral("Buchungsjahr nicht gefunden: ") + a.param.value(0));
            bjListeFelder(*bj, felder);
            bj->SatBJEditor(true);
            bj->GetPB()->Update();
        } else if (a.procName == u"InsertBJ") {
            schritt(a.procName);
            auto neu = CreateBJFromString(a.param.value(0));
            neu->fID = 0;
            neu->SatBJEditor(true);
            neu->GetPB()->Insert();
        } else if (a.procName == u"RemoveBJ") {
            schritt(a.procName);
            auto alt = CreateBJFromString(a.param.value(0));
            TBuchungsjahr bj;
            bj.SetKeyID(alt->fID);
            bj.GetPB()->SetStatusFilter({4});
            bj.GetPB()->Get(5);
            if (bj.GetPB()->status() == 0) {
                bj.SatBJEditor(true);
                bj.GetPB()->Remove();
            }
        }
    }
}

bool TBuchungsjahrList::ExecuteAction()
{
    if (fActionList.empty() || fHighChangeState == csNothing) {
        UiServices().MessageBox(QStringLiteral("Es wurden keine Änderungen durchgeführt!"), QStringLiteral("Frage"), MB_OK);
        return false;
    }
    // A step whose work is not built yet would leave the years half rewritten: nothing is changed.
    for (const TActionListItem& a : fActionList) {
        const QString fehlt = GlbAfterTransactionMgr().NichtVerfuegbarText(a.procName);
        if (!fehlt.isEmpty()) {
            UiServices().MessageBox(fehlt + QStringLiteral("\r\nEs wurden keine Änderungen durchgeführt!"), QStringLiteral("Frage"), MB_OK);
            return false;
        }
    }
    QString text = QStringLiteral("Wollen Sie nun folgende Funktionen ausführen?\r\n\r\n");
    for (const TActionListItem& a : fActionList)
        text += a.description + QStringLiteral("\r\n");
    if (UiServices().MessageBox(text, QStringLiteral("Frage"), MB_YESNO) != IDYES)
        return false;
    // Years, balances, depreciation or master data removed cannot be brought back: a backup
    // first, or the user's explicit choice to go without, which heads the tasks' protocol (the
    // first task that removes data carries it as its second parameter).
    const auto entfernt = [](const QString& name) {
        return name == u"DeleteBJ" || name == u"DeleteBJData" || name == u"DeleteGeloeschte" || name == u"AfaLoeschen";
    };
    QString protokollZeile;
    if (std::any_of(fActionList.begin(), fActionList.end(), [&](const TActionListItem& a) { return entfernt(a.procName); })) {
        const QString werkzeug = QStringLiteral("Buchungsjahr-Editor");
        const TSicherungsErgebnis s = SicherungVorLauf(nullptr, werkzeug);
        if (s.Entscheid == TSicherungsEntscheid::Abgebrochen)
            return false;
        protokollZeile = s.ProtokollZeile;
    }
    // The years are rewritten with the tasks queued in the same transaction: a failure anywhere
    // leaves every year and every booking as it was.
    BeginTransaction();
    try {
        jahreUmschreiben();
        for (const TActionListItem& a : fActionList) {
            if (a.procName == u"SetBJToNull" || a.procName == u"ChangeBJ" || a.procName == u"InsertBJ" || a.procName == u"RemoveBJ")
                continue;
            QStringList param = a.param;
            if (!protokollZeile.isEmpty() && entfernt(a.procName)) {
                param = QStringList {param.value(0), protokollZeile};
                protokollZeile.clear();
            }
            GlbAfterTransactionMgr().AddAfterTransaction(a.procName, param);
        }
    } catch (...) {
        AbortTransaction();
        throw;
    }
    // The queued tasks run as the transaction ends: a failing one reports its own error, the
    // rewrite is committed and the task waits for its next run.
    EndTransaction();
    return true;
}

QString TBuchungsjahrList::BJToString(const TBuchungsjahr* bj)
{
    if (!bj)
        return QString();
    return QStringList{QString::number(bj->fID),
                       bjListeText(bj->LVon_Datum()),
                       bjListeText(bj->LBis_Datum()),
                       bjListeText(bj->LUVA_Druckdatum()),
                       bjListeText(bj->LAbschlussdatum()),
                       bjListeText(bj->LHalbjahresdatum()),
                       bj->fAfa_Halbjaehrig ? QStringLiteral("1") : QStringLiteral("0"),
                       bjListeText(bj->LBelegdatum_Sperre()),
                       QString::number(bj->fAnz_Buchungszeilen),
                       QString::number(int(bj->LAfaModus_Nr()))}
        .join(u',');
}

std::unique_ptr<TBuchungsjahr> TBuchungsjahrList::CreateBJFromString(const QString& text)
{
    if (text.isEmpty())
        return nullptr;
    const QStringList f = text.split(u',');
    if (f.size() != 10)
        throw Exception(QStringLiteral("Ungültiges Buchungsjahr: ") + text);
    auto bj = std::make_unique<TBuchungsjahr>();
    bool ok = false;
    const int32_t id = f.at(0).toInt(&ok);
    if (ok && id != 0) {
        bj->fID = id;
    } else {
        bj->SetKeyBuchungsjahr(bjListeLies(f.at(2)));
        bj->GetPB()->SetStatusFilter({4});
        bj->GetPB()->Get(5);
        if (bj->GetPB()->status() != 0)
            bj->Init();
    }
    bjListeFelder(*bj, f);
    return bj;
}
