/*
 * Supplies two kinds of objects to read properties from: TPseudoProp classes, whose properties are
 * registered in static tables, and a QObject, whose properties come from Qt's meta-object. The
 * values are plain public members or simple accessors, so a test can set up an object directly and
 * then compare it with what the property layer returns. Counters record how often a getter or slot
 * ran.
 */
#pragma once
// Small record-like classes with static property tables and a QObject class with Q_PROPERTY,
// shared by the property, path and formula tests.

#include "base/values/PseudoProp.h"

#include <QtCore/QObject>

class TTestKonto : public TPseudoProp {
    QK_OBJECT(TTestKonto, TPseudoProp, TPseudoPropMeta)
public:
    int32_t Nummer = 0;
    QString Bezeichnung;
    Currency Saldo;
    int ReadCount = 0;
    TTestKonto* Sammelkonto = nullptr; // not owned
    int32_t GetNummer() const { return Nummer; }
    // Takes the wide ordinal and narrows it to the 32 bits of the member.
    void SetNummer(int64_t n) { Nummer = int32_t(n); }
    QString GetBezeichnung() const { return Bezeichnung; }
    void SetBezeichnung(const QString& s) { Bezeichnung = s; }
};

class TTestBuchung : public TPseudoProp {
    QK_OBJECT(TTestBuchung, TPseudoProp, TPseudoPropMeta)
public:
    ~TTestBuchung() override;
    int32_t Belegnr = 0;
    double Betrag = 0;
    Currency Netto;
    bool Storno = false;
    double Datum = 0;
    uint8_t Art = 0;
    QString Text;
    QByteArray Daten;
    // The destructor deletes it, so it must come from new or stay null.
    TTestKonto* KontoRec = nullptr; // owned, like a related record
    int KontoReads = 0;
    TTestKonto* GetKonto()
    {
        ++KontoReads;
        return KontoRec;
    }
};

class TTestForm : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Breite READ breite WRITE setBreite)
    Q_PROPERTY(QString Titel READ titel WRITE setTitel)
    Q_PROPERTY(bool Aktiv READ aktiv WRITE setAktiv)
    Q_PROPERTY(double Faktor READ faktor)
    Q_PROPERTY(TTestForm* Partner READ partner)
public:
    int breite() const { return m_breite; }
    void setBreite(int b) { m_breite = b; }
    QString titel() const { return m_titel; }
    void setTitel(const QString& t) { m_titel = t; }
    bool aktiv() const { return m_aktiv; }
    void setAktiv(bool a) { m_aktiv = a; }
    double faktor() const { return 1.5; }
    TTestForm* partner() const { return m_partner; }
    // Public so that a test can link forms into a path; this class does not delete it.
    TTestForm* m_partner = nullptr;
    int m_called = 0;
public slots:
    void Aufraeumen() { ++m_called; }

private:
    int m_breite = 0;
    QString m_titel;
    bool m_aktiv = false;
};
