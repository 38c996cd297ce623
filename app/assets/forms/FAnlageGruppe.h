#pragma once
// The asset groups: trees of up to four levels under one root per hierarchy. A list shows the
// children of one group (the roots without one); a new group takes the next code among its
// siblings, and a root's code stays as it is.

#include "app/masterdata/FBaseStamm.h"

#include <memory>

class TMkEdit;
class TMkNumericEdit;
class TAnlageGruppe;
class TBaseAnlageGruppe;

class TfmAnlageGruppeD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmAnlageGruppeD(QWidget* owner = nullptr);
    bool RememberPosSize() override { return true; }

    // The parent of a new group (a copy; none frees it).
    TAnlageGruppe* Vorgaenger() const { return fVorgaenger.get(); }
    void SVorgaenger(const TBaseAnlageGruppe* value);

    TMkNumericEdit* edCode = nullptr;
    TMkEdit* edBezeichnung = nullptr;

private:
    std::unique_ptr<TAnlageGruppe> fVorgaenger;
};

class TfmAnlageGruppeB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmAnlageGruppeB(QWidget* owner = nullptr);
    ~TfmAnlageGruppeB() override;
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmAnlageGruppeD>(); }
    TFormBaseDetail* CreateDetail() override;
    int ShowModalEx(const QRect& rect, bool byKey, bool covered) override;

    TAnlageGruppe* Vorgaenger() const { return fVorgaenger.get(); }
    void SVorgaenger(const TBaseAnlageGruppe* value);
    // Restricts the list to the children of the parent (the roots without one).
    void InitFilter();
    // The hierarchy (1 to 4) the main menu opened the list for; 0 for another list.
    int KategorieNummer() const { return fKategorieNummer; }
    void SKategorieNummer(int value) { fKategorieNummer = value; }

private:
    std::unique_ptr<TAnlageGruppe> fVorgaenger;
    QString fCaption;
    int fKategorieNummer = 0;
};
