// Numbers of the orbit model, written exactly as the model's arithmetic uses
// them: results must agree with it to the last printed digit.
#pragma once

namespace orbit::constants {

constexpr double DegToRad = 0.01745329252;
constexpr double RadToDeg = 57.2957795131;
constexpr double TwoPi = 6.28318530718;
constexpr double Pi = 3.141592653589;
constexpr double OneOver360 = 0.002777777777777778;

constexpr double EarthRadius = 6378.166;  // km, equatorial
constexpr double Flattening = 0.0033528919;
constexpr double HalfFlattening = 0.00167644595;             // f / 2, station
constexpr double OneMinusFlatteningSquared = 0.9933054580840931;  // (1 - f)^2, station
constexpr double OneMinusFlattening = 0.9966471081;
constexpr double MinusEccentricitySquared = -0.006694541915906915;  // -(2f - f^2)
constexpr double EarthRotationRate = 7.292115853e-05;       // rad/s

constexpr double KeplerTolerance = 5e-06;
// Kepler's iteration converges within 9 passes for every eccentricity
// below 0.9999 (tests check a grid); anything still running after
// this many passes comes from elements no orbit has (e >= 1, NaN).
constexpr int KeplerIterationCap = 60;

}  // namespace orbit::constants
