// The current object of a kind: state that many places read (the play state, the audio manager, the
// dialog stack) is an object with an owner, and the owner makes it current for as long as it lives.
//
//     PlayState play;                       // owned by the app, or by a test
//     Current<PlayState>::Use use{play};    // current until `use` goes
//
// A Use puts the earlier current object back when it goes, unless another has been made current since
// (then the later one stays). Main thread only.
#pragma once

namespace engine {

template <class T>
class Current {
public:
    // The current object, or null when nobody has made one current.
    static T* get() { return slot_; }

    class Use {
    public:
        explicit Use(T& object) : mine_(&object), previous_(slot_) { slot_ = &object; }
        ~Use() {
            if (slot_ == mine_) slot_ = previous_;
        }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        T* mine_;
        T* previous_;
    };

private:
    static inline T* slot_ = nullptr;
};

}  // namespace engine
