// The compression library of the build, loaded into the test process.
#pragma once

// Loads bin/Sablewick.so once: the code loader and the save store find it among the loaded
// modules. A fatal test failure when it cannot be loaded.
void LoadCompressionLibrary();
