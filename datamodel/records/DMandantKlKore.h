#pragma once
// Cost-accounting master data and the report structures: structure keys (balance sheet, P&L,
// cost types, summary cost centres and objects, key figures) with their outline numbering, sums
// and copies, the hierarchies of cost centres, and the cost types, cost centres and cost objects
// with their short names, identity texts and the clean-up of empty month balances on removal.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <functional>
#include <vector>

class TDDEnum;

class TGliederschluessel : public TBaseGliederschluessel {
    QK_OBJECT(TGliederschluessel, TBaseGliederschluessel, TRecordClassInfo)
public:
    void Init() override;
    void BeforeChange() override;
    QString IdText() override;

    // The enumeration entries of the kind, the level formats and the base building; none for
    // the stored -1, and none stores -1.
    TDDEnum* LArt();
    void SArt(TDDEnum* value);
    TDDEnum* LFormat00();
    void SFormat00(TDDEnum* value);
    TDDEnum* LFormat01();
    void SFormat01(TDDEnum* value);
    TDDEnum* LFormat02();
    void SFormat02(TDDEnum* value);
    TDDEnum* LFormat03();
    void SFormat03(TDDEnum* value);
    TDDEnum* LFormat04();
    void SFormat04(TDDEnum* value);
    TDDEnum* LFormat05();
    void SFormat05(TDDEnum* value);
    TDDEnum* LFormat06();
    void SFormat06(TDDEnum* value);
    TDDEnum* LFormat07();
    void SFormat07(TDDEnum* value);
    TDDEnum* LFormat08();
    void SFormat08(TDDEnum* value);
    TDDEnum* LFormat09();
    void SFormat09(TDDEnum* value);
    TDDEnum* LBasisBildung();
    void SBasisBildung(TDDEnum* value);

    // Numbering format and delimiter of a level; levels above 9 use level 9.
    void GetNumFormat(int no, TGliederungsNumFormat& NumFormat, QString& del);
    // Value in the format of level Deep, with the level's delimiter when asked and numbered.
    QString FormatOne(int Deep, int Value, bool WithDel);
    // Values[1..] each in the format of its level, each followed by "."; Values[0] is not printed.
    QString FormatMany(const std::vector<int>& Values);
    static QString FormatWert(TGliederungsNumFormat format, int Value);

    // The current fiscal year's sum of a node and its subtree; cost-type structures sum to 0.
    static Currency GetAktSumme(TBaseGliederschluessel& node);
    Currency LSummeAktBJ() { return GetAktSumme(*this); }

    // Copies this node with its assignments and its whole subtree below neuerVorgaenger (0: the
    // copy becomes a new root with the next free root code), in one transaction. The new id.
    int32_t Kopieren(int32_t neuerVorgaenger = 0);
    // The highest root code of this node's kind; 0 without roots.
    int32_t LastCode();
    // Number of predecessors up to the root (0 for a root); raises on a cycle.
    int32_t LAktGliederungsTiefe();

    // Related rows over other indexes, in their order.
    TBaseGliederschluessel* LGSNachfolger_Sortierung_ID();
    TBaseGliederschluessel* LGSNachfolger_Gliederungstiefe_Sortierung_ID();
    TBaseKoartGliederung* LKoart_Gliederungen_nach_Gliederschl();
    TBaseKstGliederung* LKst_Gliederungen_nach_Gliederschl();
    TBaseKtrGliederung* LKtr_Gliederungen_nach_Gliederschl();
    TBaseSachkontoKennzahlen* LSachkonto_Kennzahlen_nach_Gliederschl();
    TBaseSachkontoGliederung* LSachkonto_Gliederungen_SachkGSort_ID();
    TBaseGliederungMenge* LGliederung_Mengen_Jahr_Monat();
};

class THierarchie : public TBaseHierarchie {
    QK_OBJECT(THierarchie, TBaseHierarchie, TRecordClassInfo)
};

class TKostenart : public TBaseKostenart {
    QK_OBJECT(TKostenart, TBaseKostenart, TRecordClassInfo)
public:
    QString IdText() override;
    void BeforeChange() override;
    bool BeforeRemove() override;

    // The enumeration entry of the kind (fixed or variable); none for the stored -1, and none
    // stores -1.
    TDDEnum* LArt();
    void SArt(TDDEnum* value);

    // Stores the group cost type with its code; none clears both.
    void SKonzernKostenart(TBaseKonzernKostenart* k);

    // Mirrors an expense G/L account as the cost type of the same code, when the company keeps
    // its cost types as G/L accounts: creates it or brings short name and description up to date.
    static void KoartAnlegenVonSachkonto(const QString& ktonr);

    // Related rows over other indexes, in their order.
    TBaseKoartGliederung* LKoart_Gliederung_GliederschlDaten();
    TBaseKoartGliederung* LKoart_Gliederung_Gliederschl_Root();
    TBaseKoartGliederung* LKoart_Gliederung_KostenartRoot();
    TBaseKoreSaldoMonat* LKore_Salden_Monat_Koart_Monat();
};

class TKostenstelle : public TBaseKostenstelle {
    QK_OBJECT(TKostenstelle, TBaseKostenstelle, TRecordClassInfo)
public:
    void BeforeChange() override;
    bool BeforeRemove() override;

    // Stores the hierarchy with its code; none clears both.
    void SHierarchie(TBaseHierarchie* h);

    // Related rows over other indexes, in their order.
    TBaseKoreBewegung* LKore_Bewegungen_Profitcenter_ID_Datum_UmlageVonKst_ID_Kostenart_ID_Kostentraeger_ID_ID();
    TBaseKoreBewegung* LKore_Bewegung_UmlageVonKostenstelle_Profitcenter_ID_Datum_Kostenstelle_ID_Kostenart_ID_Kostentraeger_ID_ID();
    TBaseKstGliederung* LKst_Gliederung_GliederschlDaten();
    TBaseKstGliederung* LKst_Gliederung_Gliederschl_SubRoot();
    TBaseKstGliederung* LKst_Gliederung_KostenstellenRoot();
    TBaseKoreSaldoMonat* LKore_Salden_Monat_Kst_Koart();
    TBaseKoreSaldoMonat* LKore_Salden_Monat_Kst_Monat();
};

class TKostentraeger : public TBaseKostentraeger {
    QK_OBJECT(TKostentraeger, TBaseKostentraeger, TRecordClassInfo)
public:
    // Related rows over other indexes, in their order.
    TBaseKoreBewegung* LKore_Bewegungen_Profitcenter_ID_Datum_UmlageVonKst_ID_Kostenstelle_ID_Kostenart_ID_ID();
    TBaseKtrGliederung* LKtr_Gliederung_GliederschlDaten();
    TBaseKtrGliederung* LKtr_Gliederung_Gliederschl_SubRoot();
    TBaseKtrGliederung* LKtr_Gliederung_KostentraegerRoot();
    TBaseKoreSaldoMonat* LKore_Salden_Monat_Ktr_Koart();
    TBaseKoreSaldoMonat* LKore_Salden_Monat_Ktr_Monat();

    bool BeforeRemove() override;
};

// Whether a cost month balance holds no value at all; the balance class installs its own test.
// Without it every balance and quantity field of the row is asked.
extern std::function<bool(TBaseKoreSaldoMonat& saldo)> KoreSaldoMonatIstNull;

// The current fiscal year's home-currency balance of an account row, installed by the balance
// classes. Without it a structure sum over G/L accounts cannot be built and raises.
extern std::function<Currency(int32_t kontoID)> GliederschluesselKontoSaldoInl;
