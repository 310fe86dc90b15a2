#pragma once

// The one application object of a test executable, made on first use. Widget suites that
// need it from the start link qx_test_environment instead, which also keeps the profile in
// Qt's test-mode folders.
void ensureApplication();
