#pragma once
// The fixed texts of print forms in the addressee's language, kept in the program-global
// database for every client: the lists of plain and rich source texts, one source text with its
// translations, one translation, and the designer's chooser that puts a translated text into a
// text component's formula.

#include "app/masterdata/FBaseStamm.h"
#include "base/controls/FFixedKeyBrowse.h"

#include "datamodel/core/DFibuKl.h"

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TMkCheckBox;
class TMkEdit;
class TMkMemo;
class TRComponent;

class TfmUebersetzungNachD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmUebersetzungNachD(QWidget* owner = nullptr);
    // The source text the translation belongs to (a copy is kept).
    void SetFuerUebersetzungVon(const DFibuKl::TUebersetzungVon& von);
    void DoOk() override;
    void DoDelete() override;

    QLineEdit *edCode = nullptr, *edBezeichnung = nullptr;
    TMkEdit* edSprache = nullptr;
    QLabel* lbSprache = nullptr;
    TMkMemo* meText = nullptr;
    TMkCheckBox* cbEnduserAenderung = nullptr;

private:
    DFibuKl::TUebersetzungNach* Nach() const;
    void spracheAnzeigen();
    void spracheWaehlen();
    void enduserSetzen();

    std::unique_ptr<DFibuKl::TUebersetzungVon> FFuerUebersetzungVon;
    std::unique_ptr<DFibuKl::TUebersetzungNach> FOrigUebersetzungNach;
};

class TfmUebersetzungVonD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmUebersetzungVonD(QWidget* owner = nullptr);
    void SetisRichText(bool richText) { FisRichText = richText; }
    void Validate() override;
    void DoOk() override;

    TMkEdit *edCode = nullptr, *edText = nullptr;
    QTreeWidget* lvUebersetzungen = nullptr;
    QPushButton *nbNeuNach = nullptr, *nbAendernNach = nullptr, *nbLoeschenNach = nullptr;

private:
    DFibuKl::TUebersetzungVon* Von() const;
    void listeFuellen();
    void neu();
    void aendern();
    void loeschen();

    bool FisRichText = false;
};

class TfmUebersetzungVonB : public TFormFixedKeyBrowse {
    Q_OBJECT
public:
    TfmUebersetzungVonB(QWidget* owner, bool richText);
    bool isRichText() const { return FisRichText; }
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmUebersetzungVonD>(); }
    TFormBaseDetail* CreateDetail() override;
    void ValidateDelete(TRecord* record) override;

protected:
    void BereichSetzen(int keyNo) override;

private:
    bool FisRichText;
};

class TfmUebersetzungVonTextB : public TfmUebersetzungVonB {
    Q_OBJECT
public:
    explicit TfmUebersetzungVonTextB(QWidget* owner = nullptr);
};

class TfmUebersetzungVonRichTextB : public TfmUebersetzungVonB {
    Q_OBJECT
public:
    explicit TfmUebersetzungVonRichTextB(QWidget* owner = nullptr);
};

namespace Uebersetzungen {
// The designer's chooser: the component's formula with the chosen source text, or none when the
// component keeps its text.
std::optional<QString> UebersetzungAuswaehlen(TRComponent& komponente, const QString& formel);
// The main window's commands and the designer's chooser.
void Installieren();
void Entfernen();
} // namespace Uebersetzungen
