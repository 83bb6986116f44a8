#pragma once
// The canvas tool operations that the dispatcher and the key routing call.
//
// The tool core of the canvas (typed points, typed lengths and factors, closing and
// finishing the polyline, lengthen, midpoint snap, cancel and step back) is built apart
// from the shell. Each call below goes to the canvas member of that name when the canvas
// has it; until then the fallback runs: a read of the tool mode where the answer is only
// that, else "not taken" (false) and no change. `has...` tells which operations are real,
// so the tests that need them run once they exist.
#include <QPointF>

#include <type_traits>
#include <utility>

#include "canvas/CadCanvas.h"

namespace CanvasTools {
namespace detail {
// Priority tags: the int overload (the real member) wins over the long one (fallback).
template <class C>
auto acceptsTypedPoint(const C& c, int) -> decltype(c.acceptsTypedPoint()) {
  return c.acceptsTypedPoint();
}
template <class C>
bool acceptsTypedPoint(const C& c, long) {
  return c.toolMode == 6 || c.toolMode == 7 || c.toolMode == 22 || c.toolMode == 23;
}
template <class C>
auto submitTypedPoint(C& c, const QPointF& p, int) -> decltype(c.submitTypedPoint(p)) {
  return c.submitTypedPoint(p);
}
template <class C>
bool submitTypedPoint(C&, const QPointF&, long) {
  return false;
}
template <class C>
auto applyLengthenTyped(C& c, double v, int) -> decltype(c.applyLengthenTyped(v)) {
  return c.applyLengthenTyped(v);
}
template <class C>
bool applyLengthenTyped(C&, double, long) {
  return false;
}
template <class C>
auto startLengthen(C& c, int mode, double v, int) -> decltype(c.startLengthen(mode, v)) {
  return c.startLengthen(mode, v);
}
template <class C>
void startLengthen(C&, int, double, long) {}
template <class C>
auto applyTypedPolylineDistance(C& c, double v, int) -> decltype(c.applyTypedPolylineDistance(v)) {
  return c.applyTypedPolylineDistance(v);
}
template <class C>
bool applyTypedPolylineDistance(C&, double, long) {
  return false;
}
template <class C>
auto applyTypedScaleFactor(C& c, double v, int) -> decltype(c.applyTypedScaleFactor(v)) {
  return c.applyTypedScaleFactor(v);
}
template <class C>
bool applyTypedScaleFactor(C&, double, long) {
  return false;
}
template <class C>
auto finishPolyline(C& c, bool closed, int) -> decltype(c.finishPolyline(closed)) {
  return c.finishPolyline(closed);
}
template <class C>
void finishPolyline(C&, bool, long) {}
template <class C>
auto finishRoadDraw(C& c, bool finish, int) -> decltype(c.finishRoadDraw(finish)) {
  return c.finishRoadDraw(finish);
}
template <class C>
void finishRoadDraw(C&, bool, long) {}
template <class C>
auto finishExportSelection(C& c, int) -> decltype(c.finishExportSelection()) {
  return c.finishExportSelection();
}
template <class C>
bool finishExportSelection(C&, long) {
  return false;
}
template <class C>
auto armMidpointSnapOverride(C& c, int) -> decltype(c.armMidpointSnapOverride()) {
  return c.armMidpointSnapOverride();
}
template <class C>
bool armMidpointSnapOverride(C&, long) {
  return false;
}
template <class C>
auto cancelCommand(C& c, int) -> decltype(c.cancelCommand()) {
  return c.cancelCommand();
}
template <class C>
void cancelCommand(C& c, long) {
  c.toolMode = 0;
  c.update();
}
template <class C>
auto stepBackActiveDrawing(C& c, int) -> decltype(c.stepBackActiveDrawing()) {
  return c.stepBackActiveDrawing();
}
template <class C>
bool stepBackActiveDrawing(C&, long) {
  return false;
}
template <class C>
auto startScale(C& c, int) -> decltype(c.startScale()) {
  return c.startScale();
}
template <class C>
void startScale(C&, long) {}

template <class C>
constexpr auto hasToolCore(int) -> decltype(std::declval<C&>().submitTypedPoint(QPointF()),
                                            std::declval<C&>().applyTypedPolylineDistance(1.0),
                                            std::declval<C&>().stepBackActiveDrawing(), true) {
  return true;
}
template <class C>
constexpr bool hasToolCore(long) {
  return false;
}
template <class C>
constexpr auto hasTypedScale(int) -> decltype(std::declval<C&>().applyTypedScaleFactor(1.0), true) {
  return true;
}
template <class C>
constexpr bool hasTypedScale(long) {
  return false;
}
}  // namespace detail

inline bool acceptsTypedPoint(const CadCanvas& c) {
  return detail::acceptsTypedPoint(c, 0);
}
inline bool submitTypedPoint(CadCanvas& c, const QPointF& p) {
  return detail::submitTypedPoint(c, p, 0);
}
inline bool applyLengthenTyped(CadCanvas& c, double v) {
  return detail::applyLengthenTyped(c, v, 0);
}
inline void startLengthen(CadCanvas& c, int mode, double v) {
  detail::startLengthen(c, mode, v, 0);
}
inline bool applyTypedPolylineDistance(CadCanvas& c, double v) {
  return detail::applyTypedPolylineDistance(c, v, 0);
}
inline bool applyTypedScaleFactor(CadCanvas& c, double v) {
  return detail::applyTypedScaleFactor(c, v, 0);
}
inline void finishPolyline(CadCanvas& c, bool closed) {
  detail::finishPolyline(c, closed, 0);
}
inline void finishRoadDraw(CadCanvas& c, bool finish) {
  detail::finishRoadDraw(c, finish, 0);
}
inline bool finishExportSelection(CadCanvas& c) {
  return detail::finishExportSelection(c, 0);
}
inline bool armMidpointSnapOverride(CadCanvas& c) {
  return detail::armMidpointSnapOverride(c, 0);
}
inline void cancelCommand(CadCanvas& c) {
  detail::cancelCommand(c, 0);
}
inline bool stepBackActiveDrawing(CadCanvas& c) {
  return detail::stepBackActiveDrawing(c, 0);
}
inline void startScale(CadCanvas& c) {
  detail::startScale(c, 0);
}
// The typed-answer operations of the tool core are all present.
constexpr bool hasToolCore() {
  return detail::hasToolCore<CadCanvas>(0);
}
// The scale tool's typed factor (built with the transform tools).
constexpr bool hasTypedScale() {
  return detail::hasTypedScale<CadCanvas>(0);
}
}  // namespace CanvasTools

namespace CanvasTools {
namespace detail {
template <class C>
auto deleteSelection(C& c, int) -> decltype(c.deleteSelection()) {
  return c.deleteSelection();
}
template <class C>
bool deleteSelection(C&, long) {
  return false;
}
}  // namespace detail
// Erases the selection as one undoable change, as the Delete key does.
inline bool deleteSelection(CadCanvas& c) {
  return detail::deleteSelection(c, 0);
}
}  // namespace CanvasTools
