#pragma once
// The tree editors of the cost-type, sum-cost-centre, sum-cost-object and key-figure structures.
// Cost centres, cost objects and key-figure accounts stay on the head and are copied onto keys, so
// one can sit under several keys; a cost type stands once per structure and moves.

#include "app/structureeditors/FBTreeSu.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class TMkCheckBox;
class TMkEdit;

// The key-figure structure: G/L accounts whose values may enter with the sign reversed.
class TfmKennzahlenTree : public TfmBTreeSu {
    Q_OBJECT
public:
    explicit TfmKennzahlenTree(QWidget* owner = nullptr);
    std::unique_ptr<TRecord> CreateInitTable() override;

    QAction *miTeilen = nullptr, *miZusammen = nullptr, *miVorzeichen = nullptr;

protected:
    void zeilenFuellen(int32_t key) override;
    void menuAnpassen() override;
    QString itemText(int32_t zeile) const override;

private:
    void teilen();
    void zusammenfuehren();
    void vorzeichen();
};

// Sum cost centres and sum cost objects: one window class each.
class TfmSuKstTree : public TfmBTreeSu {
    Q_OBJECT
public:
    explicit TfmSuKstTree(QWidget* owner = nullptr);
    std::unique_ptr<TRecord> CreateInitTable() override;

protected:
    void zeilenFuellen(int32_t key) override;
    QString itemText(int32_t zeile) const override;
};

class TfmSuKtrTree : public TfmBTreeSu {
    Q_OBJECT
public:
    explicit TfmSuKtrTree(QWidget* owner = nullptr);
    std::unique_ptr<TRecord> CreateInitTable() override;

protected:
    void zeilenFuellen(int32_t key) override;
    QString itemText(int32_t zeile) const override;
};

// The cost-type structure with its percentage bases (while the client's option is on).
class TfmSuKoArtTree : public TfmBTreeSu {
    Q_OBJECT
public:
    explicit TfmSuKoArtTree(QWidget* owner = nullptr);
    std::unique_ptr<TRecord> CreateInitTable() override;

    // The cost type searched for: the key holding it is highlighted.
    QLineEdit* edSuchen = nullptr;
    int32_t SuchID = -1;
    QAction *miAendern2 = nullptr, *miBasis = nullptr, *miBasisJa = nullptr, *miBasisNein = nullptr, *miProzentBasis = nullptr;
    QAction *miBaumAuf = nullptr, *miBaumAb = nullptr;
    // "Standard (Basis_1)", "Basen", "Summen" and the levels "0" to "10".
    QAction* miBasisBildung[3] = {};
    QAction* miEbene[11] = {};
    QMenu* mnEbene = nullptr;

    // Adds the delta to the base level of every row of the key and the keys below it that has one.
    static void ShiftEbene(int32_t key, int delta);

protected:
    void zeilenFuellen(int32_t key) override;
    void menuAnpassen() override;
    void zeilenFallen(int32_t ziel, const std::vector<int32_t>& ids) override;
    void zeilenDerGeloeschten(const std::vector<int32_t>& keys) override;
    // The bases of the moved branch stay on the same tree levels.
    void schluesselVerschoben(int32_t key, int32_t ziel, int alteTiefe) override;
    std::set<int32_t> hervorgehoben() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool basisBildung() const;
    // Sets a field of every selected row in one transaction and shows the rows again.
    void zeilenSetzen(const std::function<void(TBaseKoartGliederung&)>& setzen);
    void suchIDSetzen();
    void baumSchritt(int richtung);
    void aendern();
};

// One cost-type row of a structure: whether it is a base, and where its percentage base is taken.
class TfmKoartGliederungD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmKoartGliederungD(QWidget* owner = nullptr);

    TMkEdit* edCode = nullptr;
    QLineEdit* edKostenart = nullptr;
    TMkCheckBox* cbBasis = nullptr;
    QRadioButton *rbStandard = nullptr, *rbSummen = nullptr, *rbBasen = nullptr;
    // One line per key from the row's own (0) up to the head.
    QComboBox* cbbBasisBildungEbene = nullptr;

private:
    void ebenenFuellen();
    void ebeneFreigeben();
    void uebernehmen();
};
