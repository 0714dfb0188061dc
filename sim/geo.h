// Positions on the earth for the traffic model: great-circle distance, bearing, the
// point reached along a bearing, and the points in between on a great circle. A
// sphere of the mean earth radius serves: the board cares for tens of metres, not
// centimetres.
#pragma once

namespace gantrel::sim {

struct GeoPoint {
  double latitude_deg = 0.0;
  double longitude_deg = 0.0;
};

constexpr double kMetresPerNauticalMile = 1852.0;
constexpr double kFeetPerMetre = 3.28083989501;

double DistanceM(GeoPoint from, GeoPoint to);
// The initial true course from one point to the other, 0 to below 360 degrees; 0 for
// two equal points.
double BearingDeg(GeoPoint from, GeoPoint to);
// The point distance_m from start on the initial course bearing_deg.
GeoPoint PointAlong(GeoPoint start, double bearing_deg, double distance_m);
// The point a fraction (0 at from, 1 at to) of the way along the great circle.
GeoPoint PointBetween(GeoPoint from, GeoPoint to, double fraction);
// An angle taken into 0 to below 360 degrees.
double NormalDeg(double degrees);

}  // namespace gantrel::sim
