#pragma once
// The start window of the accounting program: the program's splash picture (image group 3) above
// the wait window's title, info line and progress bar. A normal start shows it while the
// databases and plug-ins open, and every wait of the session uses it until the program ends.

#include "app/services/FStdWait.h"

class TfmSplashFibu : public TfmStdWait {
    Q_OBJECT
public:
    explicit TfmSplashFibu(QWidget* owner = nullptr);

    QLabel* imSplash = nullptr;
    // The picture of the image store, or, where the installation has none, the product's name
    // and version on the brand's colour.
    void SplashLaden();

protected:
    void DoStart() override;
};

namespace FSplashFibu {

// The wait window class of a start: the standard wait window for a backup without window
// (DBSICHERN=), the splash otherwise.
TFormClass WarteFensterKlasse(bool dbSichern);

} // namespace FSplashFibu
