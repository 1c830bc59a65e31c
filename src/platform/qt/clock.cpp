/*
 * Gives the local time of day in seconds, with milliseconds as fraction.
 */
#include "platform/qt/clock.h"

#include <QTime>

namespace orvak::qt {

double LocalClock::SecondsSinceMidnight() {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

}  // namespace orvak::qt
