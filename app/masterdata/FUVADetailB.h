#pragma once
// The lines of the VAT return as a list to choose from, preset by the caller to one nation, one
// VAT kind and one kind of tax account.

#include "base/controls/FCustBrowse.h"
#include "datamodel/layouts/DMandantBase.h"

#include <functional>
#include <optional>

class TfmUVADetailB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmUVADetailB(QWidget* owner = nullptr);
    // The detail of the VAT-return subsystem; none while it is missing.
    static TFormClass& DetailKlasse();
    TFormClass GetDetailClass() override { return DetailKlasse(); }
    int ShowDetail(TDetailMode mode) override;

    void SetFuerNation(const QString& code) { fNation = code.trimmed().toUpper(); }
    void SetFuerMwstArt(TMwstart art) { fMwstArt = art; }
    void SetFuerSteuerart(TSteuerkontoart art) { fSteuerart = art; }
    void SetNurSonstigeSteuerbare(bool nur) { fNurSonstige = nur; }
    // A further keep-or-skip test per detail.
    void SetZusatzFilter(std::function<bool(TBaseUVADetail*)> filter) { fZusatz = std::move(filter); }
    // Whether the presets keep the detail.
    bool Zeigen(TBaseUVADetail* detail) const;

private:
    QString fNation;
    std::optional<TMwstart> fMwstArt;
    std::optional<TSteuerkontoart> fSteuerart;
    bool fNurSonstige = false;
    std::function<bool(TBaseUVADetail*)> fZusatz;
};
