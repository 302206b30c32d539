// Places in an interface's slot table that no caller of this system uses.
//
// Other modules call interfaces by slot number, so an interface whose used operations sit
// at fixed slots far apart keeps the places between them. SlotGap<Base, First, Count>
// derives from Base and adds Count slots numbered First to First + Count - 1, each a
// distinct do-nothing function; the interface then continues from First + Count.
#pragma once

template <int Slot> struct UnusedSlot {};

// Each slot's function hides the ones before it on purpose: nobody calls them by name.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"

template <class Base, int First, int Count> class SlotGap : public SlotGap<Base, First, Count - 1> {
  public:
    // A different parameter type per slot, so each adds a slot instead of overriding one.
    virtual void Unused(UnusedSlot<First + Count - 1>) {}
};

template <class Base, int First> class SlotGap<Base, First, 0> : public Base {};

#pragma GCC diagnostic pop
