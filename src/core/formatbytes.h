#pragma once

#include <QString>

// A byte count in decimal units ("999 bytes", "1 KB", "1.2 MB", "2.00 GB"), rounded
// as printf rounds and always with "." as the decimal separator.
QString formatBytes(qint64 bytes);

// One number with a printf format holding a single double conversion ("%.1f%%"), as
// printf rounds and always with "." as the decimal separator.
QString formatFixed(double value, const char *format);
