#pragma once

#include <QtGlobal>

#include <gtest/gtest.h>

#include <unistd.h>

// Chromium's sandbox does not start as root (containers, CI images); the application makes
// the same choice. Including this in a test program that shows web pages sets it up before
// any test runs.
class WebEngineSandboxEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
};

inline const auto* const webEngineSandboxEnvironment =
    ::testing::AddGlobalTestEnvironment(new WebEngineSandboxEnvironment);
