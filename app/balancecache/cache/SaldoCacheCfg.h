#pragma once
// The balance query: the object through which every evaluation reads the balance cache. It holds
// a period (a fiscal year with relative months, or a date range), a data kind, the sides, cost
// origins, currency half and cost objects that count, and answers account, opening, fixed-asset,
// cost and quantity values as amounts.

#include "app/balancecache/cache/SaldoCacheMgr.h"

#include <QtCore/QStringList>

#include <memory>

enum TSCKoreOderSachkonto : int32_t { scksUndefiniert = 0, scksSachkonto = 1, scksKore = 2, scksKoreUndSachkonto = 3 };

class TSaldoCacheCfg {
public:
    // With withMgr the query owns a manager of its own.
    explicit TSaldoCacheCfg(bool withMgr = true);
    ~TSaldoCacheCfg();
    TSaldoCacheCfg(const TSaldoCacheCfg&) = delete;
    TSaldoCacheCfg& operator=(const TSaldoCacheCfg&) = delete;

    TSaldoCacheArt LArt() const { return OverrideUseMenge != 0 ? TSaldoCacheArt(OverrideUseMenge) : Art; }
    TSaldoCacheMgr* Lmgr() const { return fMgr; }
    // Frees an owned manager first; the new one is not owned.
    void Smgr(TSaldoCacheMgr* m);
    // The year item of the active period mode, or none.
    TSaldoCacheBJBase* CurrBJItem();
    const QString& LErstbesteKoreMengeneinheit() const { return ErstbesteKoreMengeneinheit; }

    Currency Wert(int32_t Konto_ID, TFristigkeit Fristigkeit = frAlle);
    Currency Wert(const QStringList& KontoListe, TFristigkeit Fristigkeit = frAlle);
    Currency AnfangsWert(int32_t Konto_ID, TFristigkeit Fristigkeit = frAlle);
    Currency AnfangsWert(const QStringList& KontoListe, TFristigkeit Fristigkeit = frAlle);
    Currency AfaWert(TSaldoCacheAfABetragArt BetragArt, const QString& KontoListe);
    Currency WertKore(int32_t Kst_ID, int32_t Ktr_ID, int32_t Koart_ID);
    Currency WertKore(int32_t Kst_ID, int32_t Ktr_ID, const QStringList& KoreListe);
    Currency WertKore(int32_t Koart_ID);
    Currency WertKore(const QStringList& KoreListe);
    Currency KoreMenge(const QStringList& KoreListe, const QString& Mengeneinheit, bool Budget);

    TSaldoCacheArt Art = scaSaldo;
    TDateTime bis_Datum;
    int32_t bis_Monat = 12;
    int32_t Buchungsjahr_ID = 0;
    bool Datenauswahl_EB_Haben = true;
    bool Datenauswahl_EB_Soll = true;
    bool Datenauswahl_Haben = true;
    bool Datenauswahl_Soll = true;
    TEAGldSpalteUmNachbuchungen Datenauswahl_UmNachbuchungen = eauMitUmNach;
    TDateTime von_Datum;
    int32_t von_Monat = 0;
    bool Datenauswahl_Kore_Buchhaltung = true;
    bool Datenauswahl_Kore_Waelzen = true;
    bool Datenauswahl_Kore_Umlegen = true;
    bool Datenauswahl_Kore_Variable = true;
    bool Datenauswahl_Kore_Fixe = true;
    bool Datenauswahl_Kore_Haendisch = true;
    int32_t Datenauswahl_Kore_KtrID = 0;
    int32_t Datenauswahl_Kore_KstID = 0;
    QStringList Datenauswahl_Kore_KstIDList, Datenauswahl_Kore_KtrIDList, Datenauswahl_Kore_PrfIDList;
    bool Datenauswahl_UmsatzBeiBestand = false;
    TSCKoreOderSachkonto Datenauswahl_KoreOderSachkonto = scksUndefiniert;
    int32_t OverrideUseMenge = 0;
    bool Datenauswahl_Waehrung_Primaer = true;

private:
    bool jahresModus() const;
    TSaldoCacheBJKontoBase* endItem(TSaldoCacheArt art);
    Currency kontoWert(int32_t konto, TFristigkeit f, bool ganzesJahr);
    Currency listenWert(const QStringList& liste, TFristigkeit f, bool anfang);
    Currency vorjahrGanzesJahr(int32_t konto, TFristigkeit f);
    Currency koreWert(TSaldoCacheBJListKore* liste, int32_t koart);
    TSaldoCacheBJListKore* koreListe(int32_t kst, int32_t ktr, bool listenForm);
    void pruefeSachkonto() const;
    bool pruefeKore() const;

    TSaldoCacheMgr* fMgr = nullptr;
    std::unique_ptr<TSaldoCacheMgr> fEigenerMgr;
    QString ErstbesteKoreMengeneinheit;
    // The kind of the account read last, for the balance-dependent assignment of list entries.
    TSachkontoart fLetzteArt = saBestand;
};
