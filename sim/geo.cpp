// Great-circle geometry on a sphere.
#include "sim/geo.h"

#include <cmath>

namespace gantrel::sim {
namespace {

constexpr double kEarthRadiusM = 6371008.8;
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansPerDegree = kPi / 180.0;

double Radians(double degrees) { return degrees * kRadiansPerDegree; }
double Degrees(double radians) { return radians / kRadiansPerDegree; }

}  // namespace

// std::fmod keeps the sign of its argument, so -90 stays -90 and needs the added turn to become
// 270.
double NormalDeg(double degrees) {
  double result = std::fmod(degrees, 360.0);
  if (result < 0.0) result += 360.0;
  // A tiny negative remainder plus 360 can round to exactly 360, which would break the promise of
  // a result below 360.
  return result >= 360.0 ? 0.0 : result;
}

// Haversine formula. The longitude difference needs no wrapping, because the squared sine of its
// half repeats every 360 degrees: from 179 to -179 gives -358, which counts the same as 2.
double DistanceM(GeoPoint from, GeoPoint to) {
  const double phi1 = Radians(from.latitude_deg);
  const double phi2 = Radians(to.latitude_deg);
  const double d_phi = phi2 - phi1;
  const double d_lambda = Radians(to.longitude_deg - from.longitude_deg);
  const double a = std::sin(d_phi / 2) * std::sin(d_phi / 2) +
                   std::cos(phi1) * std::cos(phi2) * std::sin(d_lambda / 2) * std::sin(d_lambda / 2);
  return 2.0 * kEarthRadiusM * std::atan2(std::sqrt(a), std::sqrt(1.0 - a));
}

double BearingDeg(GeoPoint from, GeoPoint to) {
  const double phi1 = Radians(from.latitude_deg);
  const double phi2 = Radians(to.latitude_deg);
  const double d_lambda = Radians(to.longitude_deg - from.longitude_deg);
  const double y = std::sin(d_lambda) * std::cos(phi2);
  const double x = std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(d_lambda);
  // Equal points have no direction, so they get the fixed answer 0.
  if (x == 0.0 && y == 0.0) return 0.0;
  return NormalDeg(Degrees(std::atan2(y, x)));
}

GeoPoint PointAlong(GeoPoint start, double bearing_deg, double distance_m) {
  // The distance as an angle at the earth's centre, in radians.
  const double delta = distance_m / kEarthRadiusM;
  const double theta = Radians(bearing_deg);
  const double phi1 = Radians(start.latitude_deg);
  const double lambda1 = Radians(start.longitude_deg);
  const double phi2 =
      std::asin(std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta));
  const double lambda2 = lambda1 + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                              std::cos(delta) - std::sin(phi1) * std::sin(phi2));
  double longitude = Degrees(lambda2);
  // Brings the longitude into -180 to below 180: 181 becomes 361, then 1, then -179.
  longitude = NormalDeg(longitude + 180.0) - 180.0;
  return {Degrees(phi2), longitude};
}

// The fraction is not clamped: above 1 the point lies beyond the far end, below 0 behind the
// start.
GeoPoint PointBetween(GeoPoint from, GeoPoint to, double fraction) {
  const double total_m = DistanceM(from, to);
  if (total_m <= 0.0) return from;
  return PointAlong(from, BearingDeg(from, to), total_m * fraction);
}

}  // namespace gantrel::sim
