#pragma once
// The accounting main window for its menu and the MDI host its child windows open in, as the user
// meets them, over a test client of Basis.

#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/tests/StammMdiHost.h"

#include "base/forms/Application.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>

#include <concepts>

// A client fixture that keeps the program's main window itself hands it over (Basis::Hauptfenster()).
template <class Basis>
concept MitEigenemHauptfenster = requires { { Basis::Hauptfenster() } -> std::convertible_to<TfmMainFibu*>; };

template <class Basis>
class MitHauptfenster : public Basis {
protected:
    void SetUp() override
    {
        Basis::SetUp();
        if (Basis::HasFatalFailure())
            return;
        if constexpr (MitEigenemHauptfenster<Basis>)
            main = Basis::Hauptfenster();
        else if (!main)
            main = new TfmMainFibu;
        host = new stammtest::StammMdiHost;
        Application().SetMainForm(host);
        host->show();
    }
    // The main window's end shuts the program's databases down: it lives as long as they do.
    static void TearDownTestSuite()
    {
        if constexpr (!MitEigenemHauptfenster<Basis>)
            delete main;
        main = nullptr;
        Basis::TearDownTestSuite();
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Application().SetMainForm(nullptr);
        delete host;
        host = nullptr;
        Basis::TearDown();
    }

    stammtest::StammMdiHost* host = nullptr;
    static inline TfmMainFibu* main = nullptr;
};
