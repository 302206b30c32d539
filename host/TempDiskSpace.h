// The warning about little free space for temporary files.
#pragma once

// Shows the low-space message when the folder for temporary files ($TMPDIR, else /tmp)
// has less than 512 MB free (a figure that cannot be had counts as 0). Start-up goes
// on either way.
void WarnLowTempDiskSpace();
