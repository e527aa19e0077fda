#pragma once

// The guard that the batch windows share, so that a timer tick never
// starts while another tick is still inside its work.
class BatchBusy
{
public:
    bool isSet() const { return m_set; }
    void clear() { m_set = false; }

    // Sets the flag for one tick's work; owns() is false when it was already set.
    class Tick
    {
    public:
        explicit Tick(BatchBusy &busy) : m_busy(busy), m_owns(!busy.m_set) { busy.m_set = true; }
        ~Tick()
        {
            if (m_owns)
                m_busy.m_set = false;
        }
        Tick(const Tick &) = delete;
        Tick &operator=(const Tick &) = delete;
        bool owns() const { return m_owns; }

    private:
        BatchBusy &m_busy;
        bool m_owns;
    };

private:
    bool m_set = false;
};
